/*
 * Asks for two payment codes, shows the description of each and passes the range to
 * StampaPagamenti for printing. A single CampoCodice carries the search, formatting and
 * description rules for both fields, with m_pagamenti answering the description lookups. Stampa
 * gathers the codes and the descriptions on show and returns the outcome of the print.
 */
#include "masterdata/frmStampaPagamenti.h"
#include "ui_frmStampaPagamenti.h"

#include "controls/ui/GestoreCampi.h"
#include "controls/ui/StatiForm.h"
#include "core/BarraStato.h"
#include "core/Sessione.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "masterdata/Pagamenti.h"
#include "masterdata/StampaPagamenti.h"

#include <QToolBar>

frmStampaPagamenti::frmStampaPagamenti(QWidget *parent)
    : FinestraStampa(parent)
    , ui(std::make_unique<Ui::frmStampaPagamenti>())
    , m_pagamenti(std::make_unique<Pagamenti>(Sessione::corrente().database()))
{
    ui->setupUi(this);
    preparaStampa();
    m_barra->setObjectName(QStringLiteral("acbControlli"));
    CampoCodice pagamento;
    pagamento.cifre = true;
    pagamento.cerca = RicercaCodice([](const QString &testo) {
        return OggettoRicerca().F4Pagamenti(testo, Sessione::corrente().database().parametri());
    });
    pagamento.formatta = Pagamenti::formattaCodice;
    // An empty optional means that the code has no row in the archive, which is a different answer
    // from a row whose description is blank. The lambda reaches m_pagamenti through the window, so
    // that object must live as long as the fields can ask.
    pagamento.descrivi = [this](const QString &k) -> std::optional<QString> {
        const auto riga = m_pagamenti->carica(k);
        if (!riga)
            return std::nullopt;
        return riga->value(QStringLiteral("Descrizione Pagamento")).toString();
    };
    pagamento.messaggio = QStringLiteral("Codice pagamento non in archivio.");
    pagamento.etichetta = ui->lblDaCodice;
    pagamento.descrizione = ui->txtDaDescrizione;
    codiceArchivio(ui->txtDaCodice, pagamento);
    // From here only the label and the description box differ; the lookup rules set above carry
    // over to the end code.
    pagamento.etichetta = ui->lblACodice;
    pagamento.descrizione = ui->txtADescrizione;
    codiceArchivio(ui->txtACodice, pagamento);
    m_campi->alFocus(ui->txtDaCodice, [] {
        MessaggioBarraStato(QStringLiteral(" Codice pagamento iniziale - (Premere F4 per la lista dei codici)"));
    });
    m_campi->alFocus(ui->txtACodice, [] {
        MessaggioBarraStato(QStringLiteral(" Codice pagamento finale - (Premere F4 per la lista dei codici)"));
    });
    ImpostaAltezzaDecimali(this, 315);
}

frmStampaPagamenti::~frmStampaPagamenti() = default;

bool frmStampaPagamenti::Stampa()
{
    // No bound is tested here: a field left empty goes on as an empty string.
    StampaPagamenti::Selezione s;
    s.daCodice = ui->txtDaCodice->text().trimmed();
    s.aCodice = ui->txtACodice->text().trimmed();
    s.daDescrizione = ui->txtDaDescrizione->text().trimmed();
    s.aDescrizione = ui->txtADescrizione->text().trimmed();
    return StampaPagamenti::stampa(Sessione::corrente().database(), s, this);
}
