/*
 * Imports a supplier's delivery file, in the Edif or Sonepar format, into the movement form that
 * opened the window. The constructor adapts the fields to the format and fills them from the
 * stored defaults and last choices. ImportaFile checks the essential fields, gathers the rest into
 * one set of options, runs the import behind a progress bar, passes the record read to
 * `objFormPadre` and closes. Closing in any way, imported or not, stores the supplier and, for
 * Edif, the price list for next time.
 */
#include "warehouse/frmMovimentiMagazzinoImpFile.h"
#include "ui_frmMovimentiMagazzinoImpFile.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Ambiente.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/Percorsi.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ui/ControlliForm.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "core/ricerche/RicercheCliFor.h"
#include "core/ricerche/RicercheTabelle.h"
#include "lookup/ui/CampiCodice.h"
#include "lookup/ui/CampiConto.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "warehouse/frmMovimentiMagazzino.h"
#include "warehouse/ui/BarraAvanzamento.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QIcon>
#include <QRegularExpressionValidator>
#include <QToolBar>
#include <QUrl>

// Empty unless someone sets it; when set, it receives the log's path in place of the desktop's own
// opener.
std::function<void(const QString &)> frmMovimentiMagazzinoImpFile::apriLog;

frmMovimentiMagazzinoImpFile::frmMovimentiMagazzinoImpFile(FormatoConsegna formato, QWidget *parent)
    : FinestraStampa(parent)
    , ui(std::make_unique<Ui::frmMovimentiMagazzinoImpFile>())
    , m_db(Sessione::corrente().database())
    , m_formato(formato)
{
    ui->setupUi(this);
    preparaStampa(false);
    // The action comes from the print base, so it is looked up after preparaStampa. It must be
    // renamed before ImpostaScorciatoieMenu runs, as the shortcuts follow the name.
    if (auto *ok = findChild<QAction *>(QStringLiteral("mnuStampa"))) {
        ok->setObjectName(QStringLiteral("mnuOk"));
        ok->setText(QStringLiteral("&Ok"));
        // The tool imports: the print base's printer picture would say otherwise.
        ok->setIcon(QIcon::fromTheme(QStringLiteral("system-run-symbolic")));
    }
    // The keys follow the tool's new name: Ok on Control+O.
    if (auto *barra = findChild<QToolBar *>())
        ImpostaScorciatoieMenu(barra);
    // Enter in a field is no click on the browse button: the file dialog opens from it alone.
    ui->cmdSfoglia->setAutoDefault(false);
    const bool edif = formato == FormatoConsegna::Edif;
    setWindowTitle(QStringLiteral("Import file \"%1\"").arg(edif ? QStringLiteral("Edif") : QStringLiteral("Sonepar")));
    // Only Edif uses a destination price list; for Sonepar these fields are hidden and ImportaFile
    // passes an empty list.
    for (QWidget *w : {static_cast<QWidget *>(ui->lblListinoDest),
                       static_cast<QWidget *>(ui->txtListinoDest),
                       static_cast<QWidget *>(ui->txtDesListinoDest)})
        w->setVisible(edif);

    codiceArchivio(ui->txtCodiceFornitore,
                   CampiCodice::fornitore(ui->txtRagioneSocialeFornitore)
                       .avviso(QStringLiteral("Codice fornitore non in archivio.")));
    CampoCodice listino = CampiCodice::listino(ui->txtDesListinoDest);
    listino.etichetta = ui->lblListinoDest;
    codiceArchivio(ui->txtListinoDest, listino);
    codiceArchivio(ui->txtCodiceIva,
                   CampiCodice::iva(ui->txtDescrizioneIva).avviso(QStringLiteral("Codice Iva inesistente.")));
    // The two accounts take digits and have a search, but no description field beside them.
    for (QLineEdit *conto : {ui->txtContropartita_0, ui->txtContropartita_1}) {
        CampoCodice c;
        c.cifre = true;
        c.cerca = RicercaCodice([](const QString &t) { return CercaConto(t); });
        codiceArchivio(conto, c);
    }
    m_campi->aggiungi(ui->txtNomeFile, GestoreCampi::Aspetto::Campo);
    m_campi->aggiungi(ui->txtUnitaMisura, GestoreCampi::Aspetto::Campo);
    m_campi->aggiungi(ui->txtScaglioneProvvigioni, GestoreCampi::Aspetto::Campo);
    // A digit or "N" ("n" becomes "N").
    ui->txtScaglioneProvvigioni->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9Nn]?")), ui->txtScaglioneProvvigioni));
    // textEdited fires for the user's typing and not for setText, so writing back the capital does
    // not call this again.
    connect(ui->txtScaglioneProvvigioni, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t != t.toUpper())
            ui->txtScaglioneProvvigioni->setText(t.toUpper());
    });
    connect(ui->cmdSfoglia, &QPushButton::clicked, this, &frmMovimentiMagazzinoImpFile::cmdSfoglia_Click);
    // The signal covers the whole application, so only widgets inside this window count. Their
    // status tip goes to the bar; one without a tip shows "Pronto".
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *ora) {
        if (ora && isAncestorOf(ora))
            MsgBar(ora->statusTip(), false);
    });

    Carica_Parametri_Articoli();
    // A remembered supplier is put in by code, so its name is looked up here too; with nothing
    // remembered the name is not searched.
    ui->txtCodiceFornitore->setText(LeggiRiferimento(m_db, nomeRiferimento(false)));
    if (!ui->txtCodiceFornitore->text().trimmed().isEmpty())
        ui->txtRagioneSocialeFornitore->setText(
            GetRagioneSocialeCliFor(m_db, ui->txtCodiceFornitore->text().trimmed(), QStringLiteral("F")));
    if (edif) {
        ui->txtListinoDest->setText(LeggiRiferimento(m_db, nomeRiferimento(true)));
        if (!ui->txtListinoDest->text().trimmed().isEmpty())
            ui->txtDesListinoDest->setText(GetDescrizioneListino(m_db, ui->txtListinoDest->text().trimmed()).trimmed());
    }
    MsgBar(QString(), false);
    // Centred at its laid-out size: centred at the form's first size it grew past the screen's bottom.
    adjustSize();
    CentraForm(this);
}

// Needed because `ui` is destroyed before the QObject base drops its connections: a focus change
// in between would run the lambda on fields that no longer exist.
frmMovimentiMagazzinoImpFile::~frmMovimentiMagazzinoImpFile()
{
    disconnect(qApp, nullptr, this, nullptr);
}

// Names under which the last choices are stored; changing a text loses the value already
// remembered. Sonepar has no price list and gets the supplier's name whatever `listino` says, so
// callers ask for the list with Edif only.
QString frmMovimentiMagazzinoImpFile::nomeRiferimento(bool listino) const
{
    if (m_formato == FormatoConsegna::Sonepar)
        return QStringLiteral("Movimenti Magazzino: Fornitore import sonepar");
    return listino ? QStringLiteral("Movimenti Magazzino: Listino import edif")
                   : QStringLiteral("Movimenti Magazzino: Fornitore import edif");
}

// Shows the defaults for new items, which the user may change before importing. The VAT
// description is looked up only when there is a code.
void frmMovimentiMagazzinoImpFile::Carica_Parametri_Articoli()
{
    const PredefinitiConsegna p = LeggiPredefinitiConsegna(m_db);
    ui->txtUnitaMisura->setText(p.unita);
    ui->txtScaglioneProvvigioni->setText(p.scaglione);
    QString iva = p.codiceIva;
    ui->txtCodiceIva->setText(iva);
    ui->txtDescrizioneIva->setText(iva.isEmpty() ? QString() : GetDescrizioneIva(m_db, iva));
    ui->txtContropartita_0->setText(p.contropartitaCosto);
    ui->txtContropartita_1->setText(p.contropartitaRicavo);
}

// An empty text gives "Pronto", even with `pausa`; "a.txt" with `pausa` gives "a.txt,
// attendere...".
void frmMovimentiMagazzinoImpFile::MsgBar(const QString &testo, bool pausa)
{
    ui->stbStato->setText(testo.isEmpty() ? QStringLiteral("Pronto")
                          : pausa         ? testo + QStringLiteral(", attendere...")
                                          : testo);
    // Paints at once: the import that follows holds this thread, and an ordinary update would wait
    // for the event loop.
    ui->stbStato->repaint();
}

void frmMovimentiMagazzinoImpFile::cmdSfoglia_Click()
{
    const QString filtro = m_formato == FormatoConsegna::Edif ? QStringLiteral("Tutti Files (*);;File TXT (*.txt)")
                                                              : QStringLiteral("Tutti Files (*);;File CSV (*.CSV)");
    // Takes what follows the first ";;", such as "File TXT (*.txt)", so the dialog starts on the
    // format's own extension although "all files" is listed first.
    const QString secondo = filtro.section(QStringLiteral(";;"), 1);
    QString scelto = secondo;
    const QString file = QFileDialog::getOpenFileName(this,
                                                      windowTitle(),
                                                      ui->txtNomeFile->text().trimmed(),
                                                      filtro,
                                                      &scelto);
    // A cancelled dialog returns an empty name, and the previous one stays.
    if (!file.isEmpty())
        ui->txtNomeFile->setText(file);
}

// Returns true only after a completed import, which also closes the window. On a missing field, a
// file that cannot be opened or a failed import it returns false and the window stays open with
// its values.
bool frmMovimentiMagazzinoImpFile::ImportaFile()
{
    const QString file = ui->txtNomeFile->text().trimmed();
    // Always returns false, so each check can warn, move the focus and leave in one statement.
    const auto rifiuta = [this](const QString &testo, QWidget *campo) {
        avvisi().beep();
        mostraAvviso(testo, windowTitle());
        campo->setFocus(Qt::OtherFocusReason);
        return false;
    };
    if (file.isEmpty())
        return rifiuta(QStringLiteral("Indicare il nome del file prezzi"), ui->txtNomeFile);
    if (!EsisteFileApribile(file))
        return rifiuta(QStringLiteral("File non trovato."), ui->txtNomeFile);
    if (ui->txtCodiceFornitore->text().trimmed().isEmpty())
        return rifiuta(QStringLiteral("Indicare il codice del fornitore."), ui->txtCodiceFornitore);

    const auto &azienda = Sessione::corrente().azienda;
    OpzioniImportConsegna o;
    o.formato = m_formato;
    o.fornitore = ui->txtCodiceFornitore->text().trimmed();
    o.listino = m_formato == FormatoConsegna::Edif ? ui->txtListinoDest->text().trimmed() : QString();
    o.unita = ui->txtUnitaMisura->text().trimmed();
    o.codiceIva = ui->txtCodiceIva->text().trimmed();
    o.contropartitaCosto = ui->txtContropartita_0->text().trimmed();
    o.contropartitaRicavo = ui->txtContropartita_1->text().trimmed();
    o.suInventario = ui->chkInventario->isChecked();
    o.suSchede = ui->chkSuSchede->isChecked();
    o.lunghezzaDescrizione = azienda.LunghezzaDesArticolo;
    o.decimaliPrezzo = azienda.DecimaliPrezziValutaConto;
    o.lunghezzaCodice = azienda.LunghezzaCodiceArticolo;
    // Keeps the low 31 bits of the window's id, so the value fits a qint32 and is never negative:
    // 0x80000005 becomes 5.
    o.hWnd = qint32(winId() & 0x7fffffff);
    o.titolo = windowTitle();
    // Taken from the window's member, not from a field: whoever opens the window has to set it
    // before the import.
    o.dataRegistrazione = dataRegistrazione;
    MsgBar(file, true);
    EsitoImportConsegna e;
    {
        // The inner block ends the progress bar's life as soon as the import returns, before the
        // record is handed over or the log opened; `e` is declared outside to outlast it.
        BarraAvanzamento barra(this, QStringLiteral("Import del file in corso..."));
        o.avanzamento = barra.avanzamento();
        e = ImportaFileConsegna(m_db, file, o);
    }
    MsgBar(QString(), false);
    if (!e.riuscito)
        return false;
    // The window also works without an opener; the record is then not passed on.
    if (objFormPadre)
        objFormPadre->CaricaRecordConsegna(e.record, o.fornitore, o.codiceIva);
    // The log is opened only when the import created something and the file is really there.
    if (!e.creati.isEmpty() && EsisteFileApribile(e.fileLog)) {
        if (apriLog)
            apriLog(e.fileLog);
        else
            QDesktopServices::openUrl(QUrl::fromLocalFile(e.fileLog));
    }
    // Set before closing, so the flag already holds when closeEvent runs.
    premutoOk = true;
    close();
    return true;
}

// If the supplier cannot be stored, the price list is not tried; a failure on the list itself is
// ignored, as these are only conveniences for next time.
void frmMovimentiMagazzinoImpFile::SalvaUltimeScelte()
{
    if (!ScriviRiferimento(m_db, nomeRiferimento(false), ui->txtCodiceFornitore->text().trimmed()))
        return;
    if (m_formato == FormatoConsegna::Edif)
        (void) ScriviRiferimento(m_db, nomeRiferimento(true), ui->txtListinoDest->text().trimmed());
}

// Saves before the base handles the event, while the fields still hold the user's choices.
void frmMovimentiMagazzinoImpFile::closeEvent(QCloseEvent *e)
{
    SalvaUltimeScelte();
    FinestraStampa::closeEvent(e);
}
