#include "items/frmDuplicaArticolo.h"
#include "ui_frmDuplicaArticolo.h"

#include "controls/ui/GestoreCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheArticoli.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

#include <QKeyEvent>

frmDuplicaArticolo::frmDuplicaArticolo(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmDuplicaArticolo>())
    , m_campi(new GestoreCampi(this))
{
    ui->setupUi(this);
    ui->txtDaDescrizioneArticolo->setEnabled(false);
    ui->mnuOk->setAutoDefault(false);
    ui->mnuChiudi->setAutoDefault(false);
    ui->txtDaCodiceArticolo->setStatusTip(QStringLiteral(
        " Digitare il Codice Articolo di partenza per la stampa. (Premere F4 per la lista dei codici) (Premere F3 per "
        "avere una ulteriore maschera)"));
    ui->txtACodiceArticolo->setStatusTip(QStringLiteral(
        " Digitare il Codice Articolo finale per la stampa. (Premere F4 per la lista dei codici) (Premere F3 per "
        "inserire una nuova distinta)"));
    for (QLineEdit *e : {ui->txtDaCodiceArticolo, ui->txtACodiceArticolo}) {
        m_campi->aggiungi(e, GestoreCampi::Aspetto::Campo);
        m_campi->alFocus(e, [e] { MessaggioBarraStato(e->statusTip()); });
    }
    m_campi->validazione(ui->txtDaCodiceArticolo, [this] { return validaPartenza(); });
    m_campi->validazione(ui->txtACodiceArticolo, [this] {
        ConvertiBarcodeCampo(ui->txtACodiceArticolo);
        ui->txtACodiceArticolo->setText(ui->txtACodiceArticolo->text().trimmed().toUpper());
        return true;
    });
    m_campi->tastiFinestra([this](QKeyEvent *e) {
        const auto mod = e->modifiers() & ~Qt::KeypadModifier;
        QWidget *c = m_campi->campoAttivo();
        if (e->key() == Qt::Key_F4 && mod == Qt::NoModifier && c) {
            cerca(static_cast<QLineEdit *>(c));
            return true;
        }
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && mod == Qt::NoModifier) {
            if (m_campi->validaCampoAttivo())
                Ok();
            return true;
        }
        if (e->key() == Qt::Key_Escape && mod == Qt::NoModifier) {
            reject();
            return true;
        }
        return false;
    });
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
