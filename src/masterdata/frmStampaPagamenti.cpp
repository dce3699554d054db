#include "masterdata/frmStampaPagamenti.h"
#include "ui_frmStampaPagamenti.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "controls/ui/StatiForm.h"
#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "masterdata/Pagamenti.h"
#include "masterdata/StampaPagamenti.h"

#include <QAction>
#include <QKeyEvent>
#include <QToolBar>
#include <QVBoxLayout>

frmStampaPagamenti::frmStampaPagamenti(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmStampaPagamenti>())
    , m_pagamenti(std::make_unique<Pagamenti>(Sessione::corrente().database()))
    , m_campi(new GestoreCampi(this))
{
    ui->setupUi(this);
    m_barra = new QToolBar(this);
    m_barra->setObjectName(QStringLiteral("acbControlli"));
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, m_barra);
    connect(aggiungiStrumento(m_barra, "mnuStampa", QStringLiteral("&Stampa"), "document-print", QStyle::SP_FileIcon),
            &QAction::triggered, this, [this] {
                if (m_campi->validaCampoAttivo())
                    (void) Stampa();
            });
    connect(aggiungiStrumento(m_barra, "mnuEsci", QStringLiteral("&Esci"), "application-exit", QStyle::SP_DialogCloseButton),
            &QAction::triggered, this, [this] { close(); });
    const std::pair<QLineEdit *, QLineEdit *> campi[] = {{ui->txtDaCodice, ui->txtDaDescrizione},
                                                         {ui->txtACodice, ui->txtADescrizione}};
    for (const auto &[codice, descrizione] : campi) {
        m_campi->aggiungi(codice, GestoreCampi::Aspetto::Campo);
        m_campi->validazione(codice, [this, c = codice, d = descrizione] { return verificaCodice(c, d); });
    }
    m_campi->alFocus(ui->txtDaCodice, [] {
        MessaggioBarraStato(QStringLiteral(" Codice pagamento iniziale - (Premere F4 per la lista dei codici)"));
    });
    m_campi->alFocus(ui->txtACodice, [] {
        MessaggioBarraStato(QStringLiteral(" Codice pagamento finale - (Premere F4 per la lista dei codici)"));
    });
    for (QLabel *l : {ui->lblDaCodice, ui->lblACodice})
        l->installEventFilter(this);
    ImpostaAltezzaDecimali(this, 315);
}

frmStampaPagamenti::~frmStampaPagamenti() = default;

bool frmStampaPagamenti::verificaCodice(QLineEdit *codice, QLineEdit *descrizione)
{
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    const QString t = codice->text().trimmed();
    if (ContieneNonCifre(t)) {
        cerca(codice, descrizione);
        return true;
    }
    if (t.toLongLong() == 0) {
        codice->clear();
        descrizione->clear();
        return true;
    }
    const QString k = Pagamenti::formattaCodice(t);
    codice->setText(k);
    avvisi().cursoreAttesa(true);
    const auto riga = m_pagamenti->carica(k);
    avvisi().cursoreAttesa(false);
    if (!riga) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice pagamento non in archivio."), windowTitle());
        return false;
    }
    codice->setText(riga->value(QStringLiteral("Codice Pagamento")).toString());
    descrizione->setText(riga->value(QStringLiteral("Descrizione Pagamento")).toString());
    return true;
}

void frmStampaPagamenti::cerca(QLineEdit *codice, QLineEdit *descrizione)
{
    ApriRicercaDaCampo(
        codice,
        [](clsRicerca &r, const QString &testo) {
            return r.F4Pagamenti(testo, Sessione::corrente().database().parametri());
        },
        [this, codice, descrizione] {
            activateWindow();
            (void) verificaCodice(codice, descrizione);
            codice->setFocus(Qt::OtherFocusReason);
            GotFocus_ControlloAttivo(codice);
        });
}

void frmStampaPagamenti::keyPressEvent(QKeyEvent *e)
{
    QLineEdit *codice = ui->txtDaCodice->hasFocus() ? ui->txtDaCodice : ui->txtACodice->hasFocus() ? ui->txtACodice : nullptr;
    if (e->key() == Qt::Key_F4 && codice) {
        cerca(codice, codice == ui->txtDaCodice ? ui->txtDaDescrizione : ui->txtADescrizione);
        return;
    }
    // Enter prints, Escape closes.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (m_campi->validaCampoAttivo())
            (void) Stampa();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool frmStampaPagamenti::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonRelease) {
        if (o == ui->lblDaCodice)
            cerca(ui->txtDaCodice, ui->txtDaDescrizione);
        else if (o == ui->lblACodice)
            cerca(ui->txtACodice, ui->txtADescrizione);
    }
    return QDialog::eventFilter(o, e);
}

bool frmStampaPagamenti::Stampa()
{
    StampaPagamenti::Selezione s;
    s.daCodice = ui->txtDaCodice->text().trimmed();
    s.aCodice = ui->txtACodice->text().trimmed();
    s.daDescrizione = ui->txtDaDescrizione->text().trimmed();
    s.aDescrizione = ui->txtADescrizione->text().trimmed();
    return StampaPagamenti::stampa(Sessione::corrente().database(), s, this);
}
