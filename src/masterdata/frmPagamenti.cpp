/*
 * Connects the payment terms form to the generic record window of frmAnagraficaBase. The
 * constructor ties widgets to column names, installs the field checks and pairs hidden code fields
 * with radio buttons. The overrides then add what the generic binding does not cover: the discount
 * column, the zeros for blank day fields and the enabling of dependent fields. Two rules link the
 * fields: the instalment count governs the first-instalment options, and the "GF" start flag
 * governs the fixed day. Both act only while inStatoDati() holds, so they are run again after each
 * load and for a new record.
 */
#include "masterdata/frmPagamenti.h"
#include "ui_frmPagamenti.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "masterdata/frmStampaPagamenti.h"

#include <QRadioButton>

frmPagamenti::frmPagamenti(QWidget *parent)
    : frmAnagraficaBase(QStringLiteral("frmPagamenti"),
                        QStringLiteral("Pagamenti"),
                        std::make_unique<Pagamenti>(Sessione::corrente().database()),
                        parent)
    , ui(std::make_unique<Ui::frmPagamenti>())
{
    ui->setupUi(contenuto());
    motore().titoloErrori = didascalia();
    dichiaraChiave(ui->txtCodicePagamento, ui->lblCod);
    dichiaraDescrizione(ui->txtDescrizionePagamento, ui->lblDes);
    campi().aggiungi(ui->txtCodicePagamento, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    lega(ui->txtDescrizionePagamento, QStringLiteral("Descrizione Pagamento"));
    lega(ui->txtNumeroRate, QStringLiteral("Numero Rate"), GestoreCampi::Filtro::SoloNumeri);
    // The column names are numbered from one and the first has no number: widget 0 goes with
    // "Numero Giorni Inizio Scadenza", widget 1 with the same name plus " 2", and widget 5 with "
    // 6".
    for (int i = 0; i < 6; ++i) {
        auto *g = campo<QLineEdit>(QStringLiteral("txtNumeroGgInizioScadenza%1").arg(i));
        lega(g,
             i == 0 ? QStringLiteral("Numero Giorni Inizio Scadenza")
                    : QStringLiteral("Numero Giorni Inizio Scadenza %1").arg(i + 1),
             GestoreCampi::Filtro::SoloNumeri);
    }
    lega(ui->txtPeriodicità, QStringLiteral("Periodicità"), GestoreCampi::Filtro::SoloNumeri);
    campi().allUscita(ui->txtPeriodicità, [this] { stato(QStringLiteral(" ")); });
    lega(ui->txtGiornoFisso, QStringLiteral("Giorno Fisso"), GestoreCampi::Filtro::SoloNumeri);
    lega(ui->chkDaFineMese, QStringLiteral("GF Da Fine Mese"));
    lega(ui->txtSpeseDiIncasso, QStringLiteral("Spese incasso"));
    // The discount is registered and observed by hand instead of through lega(), because
    // mostraSpeciali() and leggiSpeciali() move its value to and from the record.
    campi().aggiungi(ui->txtScontoPagamento, GestoreCampi::Aspetto::Decimali2);
    osserva(ui->txtScontoPagamento);
    lega(ui->chkDisattivaStampa, QStringLiteral("Disattiva stampa scadenze"));
    lega(ui->txtFlagPagamento, QStringLiteral("Tipo Pagamento"));
    lega(ui->txtFlagInizioScadenza, QStringLiteral("Flag Inizio Scadenza"));
    lega(ui->txtPrimaRata, QStringLiteral("Flag prima rata"));
    lega(ui->txtFlagCalcoloProvv, QStringLiteral("Flag calcolo provvigioni"));
    lega(ui->txtFlagMaturazioneProvv, QStringLiteral("Flag maturazione provvigioni"));
    gruppoOpzioni(ui->txtFlagPagamento, Pagamenti::tipiPagamento());
    gruppoOpzioni(ui->txtFlagInizioScadenza, Pagamenti::iniziScadenza());
    gruppoOpzioni(ui->txtPrimaRata, Pagamenti::primeRate());
    gruppoOpzioni(ui->txtFlagCalcoloProvv, Pagamenti::calcoliProvvigioni());
    gruppoOpzioni(ui->txtFlagMaturazioneProvv, Pagamenti::maturazioniProvvigioni());
    connect(ui->txtFlagInizioScadenza, &QLineEdit::textChanged, this, [this] { regolaInizioScadenza(); });

    // Field rules.
    campi().allUscita(ui->txtNumeroRate, [this] { regolaNumeroRate(); });
    // The fixed day is checked only under the "GF" start flag; under another flag whatever stands
    // in the field lets the user move on.
    campi().validazione(ui->txtGiornoFisso, [this] {
        if (ui->txtFlagInizioScadenza->text() != QLatin1String("GF")
            || Pagamenti::giornoFissoValido(ui->txtGiornoFisso->text()))
            return true;
        avvisi().beep();
        mostraAvviso(QStringLiteral("Campo errato."), didascalia());
        return false;
    });
    campi().validazione(ui->txtScontoPagamento, [this] {
        QString t = ui->txtScontoPagamento->text();
        bool errore = false;
        VerificaPercentuale(t, errore);
        if (errore)
            return false;
        ui->txtScontoPagamento->setText(FormattaMaschera(NumNullToZero(t), QStringLiteral("#0.00")));
        return true;
    });

    ricercaChiave([](QLineEdit *campo, std::function<void()> fatto) {
        ApriRicercaDaCampo(
            campo,
            [](clsRicerca &r, const QString &testo) {
                return r.F4Pagamenti(testo, Sessione::corrente().database().parametri());
            },
            fatto);
    });
    comandoFinestra(QStringLiteral("mnuPagamenti"));
    // Must follow the gruppoOpzioni() calls: the default codes it writes select their radio
    // buttons through those connections.
    Azzera_Campi();
}

// Defined here because the unique_ptr needs the full Ui::frmPagamenti, which the header only
// forward-declares.
frmPagamenti::~frmPagamenti() = default;

// The hidden field is the single source of the choice. A click writes the code, and the resulting
// textChanged checks the matching button. This does not loop, because setChecked() does not emit
// clicked. An option whose button is not on the form is skipped.
void frmPagamenti::gruppoOpzioni(QLineEdit *nascosto, const QList<Pagamenti::Opzione> &opzioni)
{
    for (const auto &o : opzioni) {
        auto *b = campo<QRadioButton>(o.pulsante);
        if (!b)
            continue;
        const QString codice = o.codice;
        connect(b, &QRadioButton::clicked, this, [nascosto, codice] { nascosto->setText(codice); });
    }
    connect(nascosto, &QLineEdit::textChanged, this, [this, opzioni](const QString &testo) {
        for (const auto &o : opzioni)
            if (o.codice == testo.trimmed())
                if (auto *b = campo<QRadioButton>(o.pulsante))
                    b->setChecked(true);
    });
}

void frmPagamenti::scegli(QLineEdit *nascosto, const QString &codice)
{
    nascosto->setText(codice);
}

void frmPagamenti::Azzera_Campi()
{
    frmAnagraficaBase::Azzera_Campi();
    ui->txtScontoPagamento->clear();
    // Writing the defaults below counts as a change to the bound fields. The flag is therefore
    // read first and lowered afterwards only if it was down, so a change already pending is not
    // forgotten.
    const bool variato = this->variato();
    scegli(ui->txtFlagPagamento, QStringLiteral("RD"));
    scegli(ui->txtFlagInizioScadenza, QStringLiteral("DF"));
    scegli(ui->txtPrimaRata, QStringLiteral("NO"));
    scegli(ui->txtFlagCalcoloProvv, QStringLiteral("DF"));
    scegli(ui->txtFlagMaturazioneProvv, QStringLiteral("AU"));
    if (!variato)
        azzeraVariato();
}

// A first-instalment rule makes sense only with more than one instalment. With 1 the options are
// disabled and the code is forced back to "NO"; with 2 they open and the stored code is kept.
void frmPagamenti::regolaNumeroRate()
{
    const bool piuRate = NumNullToZero(ui->txtNumeroRate->text()) > 1;
    if (!inStatoDati())
        return;
    ui->frmPrimaRata->setEnabled(piuRate);
    for (const auto &o : Pagamenti::primeRate())
        if (auto *b = campo<QRadioButton>(o.pulsante))
            b->setEnabled(piuRate);
    if (!piuRate && ui->txtPrimaRata->text() != QLatin1String("NO"))
        scegli(ui->txtPrimaRata, QStringLiteral("NO"));
}

// Runs whenever the start flag's text changes, and opens the fixed day and its end-of-month box
// only for "GF".
void frmPagamenti::regolaInizioScadenza()
{
    if (!inStatoDati())
        return;
    const bool fisso = ui->txtFlagInizioScadenza->text() == QLatin1String("GF");
    for (QWidget *w : {static_cast<QWidget *>(ui->txtGiornoFisso), static_cast<QWidget *>(ui->chkDaFineMese)}) {
        if (fisso)
            ColoraControlliAttivi(w);
        else
            ColoraControlliInattivi(w, false);
    }
    ui->lblGiornoFisso->setEnabled(fisso);
}

bool frmPagamenti::verificaChiave(const QString &chiave)
{
    if (Pagamenti::codiceAccettabile(chiave))
        return true;
    avvisi().beep();
    return false;
}

QString frmPagamenti::testoStatoChiave() const
{
    return QStringLiteral(
        " Digitare il Codice di Pagamento da inserire o da visualizzare.   (Premere F4 per la lista dei "
        "codici) (Premere F3 per inserire un nuovo tipo di pagamento)");
}

QString frmPagamenti::testoStatoDescrizione() const
{
    return QStringLiteral(" Digitare la Descrizione del Pagamento");
}

void frmPagamenti::mostraSpeciali(const QVariantMap &riga)
{
    // Blank day fields are shown as 0; fields that already hold text are left alone.
    for (int i = 0; i < 6; ++i) {
        auto *g = campo<QLineEdit>(QStringLiteral("txtNumeroGgInizioScadenza%1").arg(i));
        if (g && g->text().trimmed().isEmpty())
            g->setText(QStringLiteral("0"));
    }
    ui->txtScontoPagamento->setText(
        FormattaMaschera(NumNullToZero(riga.value(QStringLiteral("Sconto pagamento"))), QStringLiteral("#0.00")));
}

// The textChanged connection is not enough here: a record with the same start flag as the one
// before it fires no signal, so both rules are applied explicitly.
void frmPagamenti::dopoCaricamento(const QVariantMap &)
{
    regolaInizioScadenza();
    regolaNumeroRate();
}

void frmPagamenti::nuovoRecord()
{
    regolaInizioScadenza();
    regolaNumeroRate();
}

void frmPagamenti::leggiSpeciali(QVariantMap &v) const
{
    v.insert(QStringLiteral("Sconto pagamento"), NumNullToZero(ui->txtScontoPagamento->text()));
}

bool frmPagamenti::verificaObbligatori()
{
    Pagamenti::Dati d;
    d.descrizione = ui->txtDescrizionePagamento->text();
    d.tipo = ui->txtFlagPagamento->text();
    d.inizio = ui->txtFlagInizioScadenza->text();
    d.giornoFisso = ui->txtGiornoFisso->text();
    d.numeroRate = ui->txtNumeroRate->text();
    // The check names the first field at fault, and the focus goes there to let the user correct
    // it. The payment type is held in a hidden field, so its first radio button takes the focus
    // instead.
    switch (Pagamenti::verificaObbligatori(d, didascalia())) {
    case Pagamenti::Campo::Nessuno:
        return true;
    case Pagamenti::Campo::Descrizione:
        ui->txtDescrizionePagamento->setFocus(Qt::OtherFocusReason);
        return false;
    case Pagamenti::Campo::Tipo:
        ui->optRimessaDiretta->setFocus(Qt::OtherFocusReason);
        return false;
    case Pagamenti::Campo::GiornoFisso:
        // The fixed day may have been made inactive by regolaInizioScadenza(), so it is activated
        // before it is given the focus.
        ColoraControlliAttivi(ui->txtGiornoFisso);
        ui->txtGiornoFisso->setFocus(Qt::OtherFocusReason);
        return false;
    case Pagamenti::Campo::NumeroRate:
        ui->txtNumeroRate->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return false;
}

void frmPagamenti::Stampa()
{
    avvisi().cursoreAttesa(true);
    frmStampaPagamenti w(this);
    // The wait cursor covers only the building of the dialog; exec() blocks until the dialog is
    // closed.
    avvisi().cursoreAttesa(false);
    w.exec();
}
