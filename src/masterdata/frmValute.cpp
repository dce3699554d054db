/*
 * Ties the currency form's widgets to named columns and fills in the steps that the shared record
 * window leaves to its subclasses: checking the key, tidying up after a load and verifying
 * required fields. The rules themselves are static functions of Valute; the code here turns their
 * answers into focus, beeps and captions. The rate's caption follows the EMU check box, so it is
 * recomputed after a reset, after a load and on a toggle.
 */
#include "masterdata/frmValute.h"
#include "ui_frmValute.h"

#include "controls/ui/BoxNumerico.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "masterdata/StampaPagamenti.h"

#include <QCheckBox>

frmValute::frmValute(QWidget *parent)
    : frmAnagraficaBase(QStringLiteral("frmValute"),
                        QStringLiteral("Valute"),
                        std::make_unique<Valute>(Sessione::corrente().database()),
                        parent)
    , ui(std::make_unique<Ui::frmValute>())
{
    // The widgets exist only after this call, so the bindings below have to follow it.
    ui->setupUi(contenuto());
    motore().titoloErrori = didascalia();
    dichiaraChiave(ui->txtCodice, ui->lblCod);
    dichiaraDescrizione(ui->txtDescrizione, ui->lblDescrizione);
    campi().aggiungi(ui->txtCodice, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    lega(ui->txtDescrizione, QStringLiteral("Descrizione valuta"));
    lega(ui->txtSimbolo, QStringLiteral("Simbolo valuta"));
    lega(ui->txtDecimali, QStringLiteral("Numero decimali valuta"), GestoreCampi::Filtro::SoloNumeri);
    lega(ui->chkValutaEmu, QStringLiteral("Flag valuta EMU"));
    lega(ui->txtCambio, QStringLiteral("Cambio"));
    lega(ui->txtDataCambio, QStringLiteral("Data cambio"));
    connect(ui->chkValutaEmu, &QCheckBox::toggled, this, [this] { regolaDidascaliaCambio(); });
    ricercaChiave([](QLineEdit *campo, std::function<void()> fatto) {
        ApriRicercaDaCampo(
            campo,
            [](clsRicerca &r, const QString &testo) {
                return r.F4Valute(testo, Sessione::corrente().database().parametri());
            },
            fatto);
    });
    comandoFinestra(QStringLiteral("mnuValute"));
    Azzera_Campi();
}

frmValute::~frmValute() = default;

// The check box emits toggled only when its state really changes, so a reset that leaves it as it
// was needs the caption set by hand.
void frmValute::Azzera_Campi()
{
    frmAnagraficaBase::Azzera_Campi();
    regolaDidascaliaCambio();
}

// The character at index 2 is overwritten unchecked, so both captions must have "m" as third
// letter: "Cambio" becomes "Ca&mbio".
void frmValute::regolaDidascaliaCambio()
{
    // The caption changes with the kind of currency; its Alt letter stays on the "m".
    ui->lblCambio->setText(Valute::didascaliaCambio(ui->chkValutaEmu->isChecked()).replace(2, 1, QStringLiteral("&m")));
}

// Same test as chiaveAccettabile, which stays silent; this one beeps on refusal.
bool frmValute::verificaChiave(const QString &chiave)
{
    if (Valute::codiceAccettabile(chiave))
        return true;
    avvisi().beep();
    return false;
}

QString frmValute::testoStatoChiave() const
{
    return QStringLiteral(" Digitare il codice valuta da inserire o da visualizzare. (Premere F4 per la lista dei "
                          "codici) (Premere F3 per inserire una nuova valuta)");
}

QString frmValute::testoStatoDescrizione() const
{
    return QStringLiteral(" Digitare la descrizione della valuta");
}

void frmValute::dopoCaricamento(const QVariantMap &)
{
    regolaDidascaliaCambio();
}

bool frmValute::verificaObbligatori()
{
    switch (Valute::verificaObbligatori(chiave(), ui->txtDescrizione->text(), ui->txtCambio->Text(), didascalia())) {
    case Valute::Campo::Nessuno:
        return true;
    case Valute::Campo::Codice:
        // A disabled widget cannot take the focus, so the code box is enabled first.
        ui->txtCodice->setEnabled(true);
        ui->txtCodice->setFocus(Qt::OtherFocusReason);
        return false;
    case Valute::Campo::Descrizione:
        ui->txtDescrizione->setFocus(Qt::OtherFocusReason);
        return false;
    case Valute::Campo::Cambio:
        // The focus goes to the edit box inside the rate control, not to the control itself.
        ui->txtCambio->casella()->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return false;
}

void frmValute::Stampa()
{
    (void) StampaPagamenti::stampaValute(motore().db(), this);
}
