/*
 * Collects the code of an existing item and a new code, and leaves both in public members for the
 * caller. Leaving a field tidies its text, and for the source also shows the description, but
 * never holds the user there. The checks that refuse a code are all in Ok, reached from the button
 * or the Enter handler. The two members are filled only when those checks pass, together with
 * premutoOk.
 */
#include "items/frmDuplicaArticolo.h"
#include "ui_frmDuplicaArticolo.h"

#include "controls/ui/GestoreCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheArticoli.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

#include <QKeyEvent>

frmDuplicaArticolo::frmDuplicaArticolo(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmDuplicaArticolo>())
{
    ui->setupUi(this);
    ui->txtDaDescrizioneArticolo->setEnabled(false);
    // With autoDefault on, Qt would let Enter press one of these buttons; off, Enter is left to
    // the suInvio handler.
    ui->mnuOk->setAutoDefault(false);
    ui->mnuChiudi->setAutoDefault(false);
    for (QLineEdit *e : {ui->txtDaCodiceArticolo, ui->txtACodiceArticolo})
        m_campi->aggiungi(e, GestoreCampi::Aspetto::Campo);
    m_campi->validazione(ui->txtDaCodiceArticolo, [this] { return validaPartenza(); });
    // Only normalises the code; whether it is already taken is checked in Ok.
    m_campi->validazione(ui->txtACodiceArticolo, [this] {
        ConvertiBarcodeCampo(ui->txtACodiceArticolo);
        ui->txtACodiceArticolo->setText(ui->txtACodiceArticolo->text().trimmed().toUpper());
        return true;
    });
    altriTasti([this](QKeyEvent *e) {
        QWidget *c = m_campi->campoAttivo();
        // Only F4 alone opens the search: the keypad flag is ignored, but Shift+F4 or Ctrl+F4
        // returns false.
        if (e->key() != Qt::Key_F4 || (e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !c)
            return false;
        cerca(static_cast<QLineEdit *>(c));
        return true;
    });
    suInvio([this] { Ok(); });
    // Ok only trims the texts, so the field being edited is validated first to get its barcode
    // conversion and upper case.
    connect(ui->mnuOk, &QPushButton::clicked, this, [this] {
        if (m_campi->validaCampoAttivo())
            Ok();
    });
    connect(ui->mnuChiudi, &QPushButton::clicked, this, &QDialog::reject);
}

frmDuplicaArticolo::~frmDuplicaArticolo() = default;

bool frmDuplicaArticolo::validaPartenza()
{
    // A code scanned from the item, or typed in lower case, is the item.
    ConvertiBarcodeCampo(ui->txtDaCodiceArticolo);
    const QString k = ui->txtDaCodiceArticolo->text().trimmed().toUpper();
    ui->txtDaCodiceArticolo->setText(k);
    auto &db = Sessione::corrente().database();
    if (k.isEmpty()) {
        ui->txtDaDescrizioneArticolo->clear();
        return true;
    }
    avvisi().cursoreAttesa(true);
    const bool presente = EsisteArticolo(db, k);
    avvisi().cursoreAttesa(false);
    // An unknown code beeps and loses its description, yet true is returned so that the field can
    // be left; Ok refuses it later.
    if (!presente) {
        avvisi().beep();
        ui->txtDaDescrizioneArticolo->clear();
        return true;
    }
    ui->txtDaDescrizioneArticolo->setText(GetDescrizioneArticolo(db, k));
    return true;
}

void frmDuplicaArticolo::cerca(QLineEdit *campo)
{
    LostFocus_Campo(campo);
    ApriRicercaDaCampo(
        campo,
        [](clsRicerca &r, const QString &t) { return r.F4Articoli(t, Sessione::corrente().database().parametri()); },
        [this, campo] {
            // Validating again makes the description follow the code now in the source field,
            // before the focus returns to it.
            activateWindow();
            (void) m_campi->valida(campo);
            campo->setFocus(Qt::OtherFocusReason);
        });
}

void frmDuplicaArticolo::rifiuta(const QString &testo, QLineEdit *campo)
{
    avvisi().beep();
    mostraAvviso(testo, windowTitle());
    campo->setFocus(Qt::OtherFocusReason);
}

void frmDuplicaArticolo::Ok()
{
    auto &db = Sessione::corrente().database();
    const QString da = ui->txtDaCodiceArticolo->text().trimmed();
    const QString a = ui->txtACodiceArticolo->text().trimmed();
    // Existence is checked before emptiness, and only for filled fields: with an empty source and
    // a destination already in use, the message is about the destination.
    if (!da.isEmpty() && !EsisteArticolo(db, da))
        return rifiuta(QStringLiteral("L'articolo di partenza è inesistente."), ui->txtDaCodiceArticolo);
    if (!a.isEmpty() && EsisteArticolo(db, a))
        return rifiuta(QStringLiteral("L'articolo di destinazione è già esistente."), ui->txtACodiceArticolo);
    if (da.isEmpty())
        return rifiuta(QStringLiteral("Campo obbligatorio."), ui->txtDaCodiceArticolo);
    if (a.isEmpty())
        return rifiuta(QStringLiteral("Campo obbligatorio."), ui->txtACodiceArticolo);
    premutoOk = true;
    ArticoloPartenza = da;
    ArticoloDestinazione = a;
    accept();
}
