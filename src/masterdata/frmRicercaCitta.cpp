/*
 * Offers the towns of a bank archive in a list and hands one back as text. The first showing
 * queues one pass that opens the archive named by NomeDB and fills the list from the starting
 * text, so both must be set before the dialog is shown. Every way of choosing a row ends in
 * scegli(), and the caller reads StringaFinale after the dialog closes.
 */
#include "masterdata/frmRicercaCitta.h"
#include "ui_frmRicercaCitta.h"

#include "core/Avvisi.h"

#include <QKeyEvent>
#include <QTimer>

frmRicercaCitta::frmRicercaCitta(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmRicercaCitta>())
{
    ui->setupUi(this);
    connect(ui->cmdOk, &QPushButton::clicked, this, [this] { scegli(); });
    connect(ui->cmdCancel, &QPushButton::clicked, this, [this] {
        // Emptied before closing, so a dialog used twice cannot return the town of its earlier
        // choice after a cancel.
        m_finale.clear();
        reject();
    });
    connect(ui->lstRicerca, &QListWidget::itemDoubleClicked, this, [this] { scegli(); });
}

frmRicercaCitta::~frmRicercaCitta() = default;

void frmRicercaCitta::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (m_aperta)
        return;
    m_aperta = true;
    // The zero delay returns to the event loop first, so the window can appear before the archive
    // is opened and before a message box comes up over it.
    QTimer::singleShot(0, this, [this] {
        const QString titolo = windowTitle().toUpper();
        if (!m_archivio.apri(NomeDB)) {
            avvisi().beep();
            mostraAvviso(QStringLiteral("Errore durante l'apertura degli archivi"), titolo);
        }
        if (!CaricaDati()) {
            avvisi().beep();
            mostraAvviso(QStringLiteral("Errore durante il caricamento dei dati!"), titolo);
        }
    });
}

// False covers both an empty archive and a read error, but only the empty archive is announced
// here; the caller adds its own message for either.
bool frmRicercaCitta::CaricaDati()
{
    QStringList citta;
    avvisi().cursoreAttesa(true);
    const auto esito = m_archivio.citta(m_iniziale, citta);
    avvisi().cursoreAttesa(false);
    ui->lstRicerca->clear();
    if (esito == ArchivioBancheIT::Esito::Vuoto) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Archivio vuoto!"), windowTitle().toUpper());
        return false;
    }
    if (esito == ArchivioBancheIT::Esito::Errore)
        return false;
    ui->lstRicerca->addItems(citta);
    if (!citta.isEmpty())
        ui->lstRicerca->setCurrentRow(0);
    ui->lstRicerca->setFocus(Qt::OtherFocusReason);
    return true;
}

void frmRicercaCitta::keyPressEvent(QKeyEvent *e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && ui->lstRicerca->hasFocus()) {
        scegli();
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmRicercaCitta::scegli()
{
    // With no current row the result is an empty string, yet the dialog still closes as accepted.
    m_finale = ui->lstRicerca->currentItem() ? ui->lstRicerca->currentItem()->text() : QString();
    accept();
}
