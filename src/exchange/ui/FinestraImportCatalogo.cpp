/*
 * Drives a catalogue import from a form drawn by a callback, whose widgets are then found by
 * object name and wired according to the format. Ok checks the fields one after another, copies
 * them into an OpzioniCatalogo and runs ImportaCatalogo synchronously. During the run the progress
 * callback pumps events, so the window stays alive while the import is still on the stack. Two
 * flags keep this in order: m_inCorso blocks a second run and the closing of the window, and
 * m_annulla carries a cancel request to the import through the callback's return value.
 */
#include "exchange/ui/FinestraImportCatalogo.h"

#include "controls/RigheIncollate.h"
#include "controls/ui/GestoreCampi.h"
#include "core/Ambiente.h"
#include "core/Avvisi.h"
#include "core/CopieTemporanee.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/Percorsi.h"
#include "core/Sessione.h"
#include "core/TestoAnsi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "core/ricerche/RicercheTabelle.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"
#include "lookup/ui/CampiCodice.h"
#include "lookup/ui/CampiConto.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolBar>
#include <QUrl>

std::function<void(const QString &)> FinestraImportCatalogo::apriTracciato;

FinestraImportCatalogo::FinestraImportCatalogo(FormatoCatalogo formato, void (*disegna)(QDialog *), QWidget *parent)
    : FinestraStampa(parent)
    , m_db(Sessione::corrente().database())
    , m_formato(formato)
{
    // The form must be drawn first: leggiCampi searches for its widgets by name, and everything
    // after that uses the pointers it found.
    disegna(this);
    leggiCampi();
    preparaStampa(false);
    // The base's print action is turned into the Ok action. From here on it is found as "mnuOk"; a
    // search for "mnuStampa" no longer finds it.
    if (auto *ok = findChild<QAction *>(QStringLiteral("mnuStampa"))) {
        ok->setObjectName(QStringLiteral("mnuOk"));
        ok->setText(QStringLiteral("&Ok"));
        ok->setToolTip(QStringLiteral("Salva i dati"));
        ok->setIcon(QIcon::fromTheme(QStringLiteral("system-run-symbolic")));
    }
    if (auto *esci = findChild<QAction *>(QStringLiteral("mnuEsci")))
        esci->setToolTip(QStringLiteral("Chiude il form"));
    // The layout action is added only for a format that has a layout text, so mnuTracciato_Click
    // is not offered with nothing to write.
    if (!TracciatoCatalogo(formato).isEmpty())
        connect(aggiungiStrumento(m_barra,
                                  "mnuTracciato",
                                  QStringLiteral("&Tracciato"),
                                  "text-x-generic",
                                  QStyle::SP_FileDialogDetailedView),
                &QAction::triggered,
                this,
                &FinestraImportCatalogo::mnuTracciato_Click);
    // Comes after the bar has its last action, so that the layout action is there when the
    // shortcuts are set.
    ImpostaScorciatoieMenu(m_barra);
    // Push buttons in a QDialog are auto-default, so Enter in a text field could otherwise press
    // Browse or Cancel.
    ui.cmdSfoglia->setAutoDefault(false);
    ui.cmdAnnulla->setAutoDefault(false);
    ui.barAvanzamento->hide();
    ui.cmdAnnulla->hide();
    // The click only raises a flag. The import learns of it at its next progress call, so the stop
    // is not immediate.
    connect(ui.cmdAnnulla, &QPushButton::clicked, this, [this] { m_annulla = true; });

    const bool metel = conMetel();
    // Up to three digits, or nothing; Ok reads the text as a number and takes an empty field as 0.
    if (ui.txtSeparatore)
        ui.txtSeparatore->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), ui.txtSeparatore));

    const QFont fisso = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (QLineEdit *e : findChildren<QLineEdit *>())
        e->setFont(fisso);

    const QString t = windowTitle();
    // For this code, the VAT code and the price list, the description field is passed along with
    // the code field.
    codiceArchivio(ui.txtCodiceFornitore1,
                   CampiCodice::fornitore(ui.txtRagioneSocialeFornitore1)
                       .avviso(QStringLiteral("Codice non in archivio."), QStringLiteral(" - Codice fornitore")));
    CampoCodice listino = CampiCodice::listino(ui.txtDesListinoDest);
    listino.titolo = QStringLiteral("PREZZI DI LISTINO - Numero listino");
    listino.etichetta = ui.lblListinoDest;
    codiceArchivio(ui.txtListinoDest, listino);
    codiceArchivio(ui.txtCodiceIva,
                   CampiCodice::iva(ui.txtDescrizioneIva).avviso(QStringLiteral("Codice Iva inesistente!")));
    // The account and discount fields are used without a null test under this condition, so the
    // forms of both formats that conMetel accepts must contain them.
    if (metel) {
        for (QLineEdit *conto : {ui.txtContropartita_0, ui.txtContropartita_1}) {
            CampoCodice c;
            c.cifre = true;
            c.cerca = RicercaCodice([](const QString &testo) { return CercaConto(testo); });
            c.f3 = [t] { ApriArchivioConti(t); };
            c.etichetta = conto == ui.txtContropartita_0 ? ui.lblContropartita_0 : ui.lblContropartita_1;
            codiceArchivio(conto, c);
        }
        for (QLabel *l : {ui.lblContropartita_0, ui.lblContropartita_1})
            l->setToolTip(QStringLiteral(
                "Cliccare per la lista (per una visualizzazione completa togliere il codice già inserito)"));
        for (QLineEdit *s : {ui.txtSconto1, ui.txtSconto2}) {
            m_campi->aggiungi(s, GestoreCampi::Aspetto::Decimali2, GestoreCampi::Filtro::NumeroNegativo);
            // A blank discount passes as 0 and stays blank. Other text must be a number from -100
            // to 100 and is rewritten with two decimals: 12 is accepted and reformatted, 150 and
            // -101 are refused with a message.
            m_campi->validazione(s, [this, s] {
                const QString testo = s->text().trimmed();
                const auto v = testo.isEmpty() ? std::optional<double>(0) : TestoInNumero(testo);
                if (!v || *v < -100 || *v > 100) {
                    avvisi().beep();
                    mostraAvviso(QStringLiteral("Valore errato."), windowTitle());
                    return false;
                }
                if (!testo.isEmpty())
                    s->setText(FormattaNumero(*v, 2));
                return true;
            });
        }
    }
    // The null test covers fields that a format may lack, such as the separator. Fields used
    // elsewhere without a test, such as the unit of measure, must be in each form.
    for (QLineEdit *e : {ui.txtNomefile,
                         ui.txtUnitaMisura,
                         ui.txtScaglioneProvvigioni,
                         ui.txtPrefissoCodArt,
                         ui.txtFamiglia,
                         ui.txtCodiceStat,
                         ui.txtSeparatore})
        if (e)
            m_campi->aggiungi(e, GestoreCampi::Aspetto::Campo);
    // A digit or "N" ("n" becomes "N").
    ui.txtScaglioneProvvigioni->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9Nn]?")), ui.txtScaglioneProvvigioni));
    // textEdited is emitted for the user's typing and not for setText, so the correction does not
    // call this slot again.
    connect(ui.txtScaglioneProvvigioni, &QLineEdit::textEdited, this, [this](const QString &s) {
        if (s != s.toUpper())
            ui.txtScaglioneProvvigioni->setText(s.toUpper());
    });
    connect(ui.cmdSfoglia, &QPushButton::clicked, this, &FinestraImportCatalogo::cmdSfoglia_Click);
    connect(ui.chkImportProva, &QCheckBox::clicked, this, &FinestraImportCatalogo::chkImportProva_Click);
    // Shows the status tip of the field that takes the focus. Focus moves in other windows are
    // ignored, and during a run the record text set by the progress callback is left in place.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *ora) {
        if (ora && isAncestorOf(ora) && !m_inCorso)
            MsgBar(ora->statusTip());
    });

    // setChecked does not emit clicked, so the handler is called by hand to bring the two
    // overwrite boxes into line with the trial default.
    ui.chkImportProva->setChecked(true);
    chkImportProva_Click();
    ui.chkInventario->setChecked(true);
    if (metel) {
        ui.chkEliminaSpazi->setChecked(true);
        ui.chkSuSchede->setChecked(true);
    }
    // Runs after the fields are wired; the values it puts in are proposals that the user can still
    // change.
    Carica_Parametri_Predefiniti();
    // The net-price choice is the one kept by done when a window of the same format was last
    // closed; only a stored "1" ticks the box.
    if (metel)
        ui.chkPrezziNettoSconti->setChecked(LeggiRiferimento(m_db, nomeNettoSconti()).trimmed() == QLatin1String("1"));
    MsgBar(QString());
    // The size is settled before centring, because the centred position depends on it. The
    // progress bar and the Cancel button are already hidden by now.
    adjustSize();
    CentraForm(this);
    // As the window opens, before its first run.
    AvvisoCopiaArchivi(formato == FormatoCatalogo::Lostrana ? QStringLiteral("Importa articoli e prezzi ")
                                                            : QStringLiteral("Importa prezzi"));
}

FinestraImportCatalogo::~FinestraImportCatalogo()
{
    // Child widgets are destroyed after this destructor, in the QWidget one, and may still move
    // the focus. Without the disconnect the focusChanged slot could then run on a window whose own
    // members are already gone.
    disconnect(qApp, nullptr, this, nullptr);
}

// True for Metel21 and Metel20 only. Metel2 and MetelVecchio answer false despite their names, and
// so get no version check, discounts or accounts.
bool FinestraImportCatalogo::conMetel() const
{
    return m_formato == FormatoCatalogo::Metel21 || m_formato == FormatoCatalogo::Metel20;
}

// The key under which the net-price choice is stored, one for each of the two formats. Ask for it
// only when conMetel is true, since anything other than Metel21 gets the metel 20 key.
QString FinestraImportCatalogo::nomeNettoSconti() const
{
    return m_formato == FormatoCatalogo::Metel21 ? QStringLiteral("Import listini metel 21, prezzi netto sconti")
                                                 : QStringLiteral("Import listini metel 20, prezzi netto sconti");
}

// Each text must match the objectName in the form exactly, and the widget must be of the member's
// type; otherwise findChild gives null and the field counts as absent.
void FinestraImportCatalogo::leggiCampi()
{
    // Each member's form has the fields of its format; the others stay null.
    const auto campo = [this]<class T>(T *&w, const char *nome) { w = findChild<T *>(QString::fromLatin1(nome)); };
    campo(ui.txtNomefile, "txtNomefile");
    campo(ui.cmdSfoglia, "cmdSfoglia");
    campo(ui.txtListinoDest, "txtListinoDest");
    campo(ui.txtDesListinoDest, "txtDesListinoDest");
    campo(ui.lblListinoDest, "lblListinoDest");
    campo(ui.chkImportProva, "chkImportProva");
    campo(ui.chkSovrascriviArt, "chkSovrascriviArt");
    campo(ui.chkSovrascrivi, "chkSovrascrivi");
    campo(ui.txtPrefissoCodArt, "txtPrefissoCodArt");
    // The suffix is sought only when there is no prefix field. Ok then passes either one on as
    // o.prefisso, and the format tells them apart.
    if (!ui.txtPrefissoCodArt)
        campo(ui.txtPrefissoCodArt, "txtSuffissoCodArt");
    campo(ui.chkEliminaSpazi, "chkEliminaSpazi");
    campo(ui.txtSeparatore, "txtSeparatore");
    campo(ui.txtCodiceFornitore1, "txtCodiceFornitore1");
    campo(ui.txtRagioneSocialeFornitore1, "txtRagioneSocialeFornitore1");
    campo(ui.txtCodiceIva, "txtCodiceIva");
    campo(ui.txtDescrizioneIva, "txtDescrizioneIva");
    campo(ui.txtUnitaMisura, "txtUnitaMisura");
    campo(ui.txtScaglioneProvvigioni, "txtScaglioneProvvigioni");
    campo(ui.chkInventario, "chkInventario");
    campo(ui.chkSuSchede, "chkSuSchede");
    campo(ui.txtSconto1, "txtSconto1");
    campo(ui.txtSconto2, "txtSconto2");
    campo(ui.chkPrezziNettoSconti, "chkPrezziNettoSconti");
    campo(ui.txtContropartita_0, "txtContropartita_0");
    campo(ui.lblContropartita_0, "lblContropartita_0");
    campo(ui.txtContropartita_1, "txtContropartita_1");
    campo(ui.lblContropartita_1, "lblContropartita_1");
    campo(ui.txtFamiglia, "txtFamiglia");
    campo(ui.txtCodiceStat, "txtCodiceStat");
    campo(ui.barAvanzamento, "barAvanzamento");
    campo(ui.cmdAnnulla, "cmdAnnulla");
    campo(ui.stbStato, "stbStato");
}

// Replaces whatever these fields hold with the company's proposals for new items. Being public, it
// can also be called after the user has typed, and then overwrites that text.
void FinestraImportCatalogo::Carica_Parametri_Predefiniti()
{
    const PredefinitiArticoliNuovi p = LeggiPredefinitiArticoliNuovi(m_db);
    ui.txtUnitaMisura->setText(p.unitaMisura);
    // The proposed VAT code is not looked up: its description shows once the field is left.
    ui.txtCodiceIva->setText(p.codiceIva);
    // Cut to one character because setText does not apply the validator, which allows one digit or
    // N.
    ui.txtScaglioneProvvigioni->setText(p.scaglione.trimmed().left(1));
    if (conMetel()) {
        ui.txtContropartita_0->setText(p.contropartitaCosto);
        ui.txtContropartita_1->setText(p.contropartitaRicavo);
    }
}

// A trial clears and disables both overwrite boxes. A real run enables them with prices ticked and
// items not. Each click on the trial box sets these values again, so an earlier manual choice is
// lost.
void FinestraImportCatalogo::chkImportProva_Click()
{
    const bool prova = ui.chkImportProva->isChecked();
    ui.chkSovrascriviArt->setEnabled(!prova);
    ui.chkSovrascrivi->setEnabled(!prova);
    ui.chkSovrascriviArt->setChecked(false);
    ui.chkSovrascrivi->setChecked(!prova);
}

// An empty text means idle and shows "Pronto"; callers clear the bar with an empty string.
void FinestraImportCatalogo::MsgBar(const QString &testo)
{
    ui.stbStato->setText(testo.isEmpty() ? QStringLiteral("Pronto") : testo);
}

void FinestraImportCatalogo::cmdSfoglia_Click()
{
    // Preselects the text filter, although the list of filters starts with all files.
    QString scelto = QStringLiteral("File ascii (*.txt)");
    const QString file = QFileDialog::getOpenFileName(this,
                                                      windowTitle(),
                                                      ui.txtNomefile->text().trimmed(),
                                                      QStringLiteral("Tutti Files (*);;File ascii (*.txt)"),
                                                      &scelto,
                                                      QFileDialog::ReadOnly);
    // Cancelling the dialog returns an empty name, and the file already typed is kept.
    if (!file.isEmpty())
        ui.txtNomefile->setText(file);
}

// The layout file is written again at each call, so it matches the current text even if an older
// copy was there. If the write fails nothing is opened.
void FinestraImportCatalogo::mnuTracciato_Click()
{
    const QString file = FileTracciatoCatalogo(m_formato);
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (!ScriviFileAtomico(file, TestoAnsi::unisciRighe(TracciatoCatalogo(m_formato))))
        return;
    // A function set in apriTracciato takes the place of the desktop viewer and receives the path
    // of the written file.
    if (apriTracciato)
        apriTracciato(file);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

// Beeps, shows the message, then moves the focus to the field and selects its text for retyping.
// It returns false in every case, so that Ok can refuse and leave in one statement. A null field
// gives the message alone.
bool FinestraImportCatalogo::rifiuta(const QString &testo, QWidget *campo)
{
    avvisi().beep();
    mostraAvviso(testo, windowTitle());
    if (campo) {
        campo->setFocus(Qt::OtherFocusReason);
        if (auto *e = qobject_cast<QLineEdit *>(campo))
            e->selectAll();
    }
    return false;
}

// Returns true only when the import has succeeded, trial runs included. A refused field, a "no" to
// the version question, a cancel and an error all return false.
bool FinestraImportCatalogo::Ok()
{
    // The progress callback processes events, so a second request can arrive while the first is
    // still running.
    if (m_inCorso)
        return false;
    const QString file = ui.txtNomefile->text().trimmed();
    if (file.isEmpty())
        return rifiuta(QStringLiteral("Indicare il nome del file prezzi"), ui.txtNomefile);
    if (!EsisteFileApribile(file))
        return rifiuta(QStringLiteral("File non trovato."), ui.txtNomefile);
    const QString listino = ui.txtListinoDest->text().trimmed();
    if (listino.isEmpty())
        return rifiuta(QStringLiteral("Indicare il listino in cui scaricare i prezzi."), ui.txtListinoDest);
    // The list must already exist; a list number that is merely well formed is not enough.
    if (!RicercaChiave::esiste(m_db, QStringLiteral("Anagrafica Listini"), {listino}))
        return rifiuta(QStringLiteral("CODICE LISTINO non in archivio."), ui.txtListinoDest);
    // Two formats can run without a supplier code; the others need one.
    const bool fornitoreRichiesto = m_formato != FormatoCatalogo::MetelVecchio
                                    && m_formato != FormatoCatalogo::Lostrana;
    if (fornitoreRichiesto && ui.txtCodiceFornitore1->text().trimmed().isEmpty())
        return rifiuta(QStringLiteral("Indicare il codice del fornitore."), ui.txtCodiceFornitore1);
    // A form without the field, and an empty field, both give 0. Only Lostrana refuses 0.
    const int separatore = ui.txtSeparatore ? ui.txtSeparatore->text().trimmed().toInt() : 0;
    if (m_formato == FormatoCatalogo::Lostrana && separatore == 0)
        return rifiuta(QStringLiteral("Campo obbligatorio."), ui.txtSeparatore);
    // The file's version is compared with the window's. A Metel21 window given a version 20 file
    // asks whether to go on, and "no" leaves the fields as they are. A version that cannot be
    // obtained is a refusal, with no question asked.
    if (conMetel()) {
        const int attesa = m_formato == FormatoCatalogo::Metel21 ? 21 : 20;
        const auto versione = VersioneMetel(file);
        if (!versione)
            return rifiuta(QStringLiteral("File non trovato."), ui.txtNomefile);
        if (*versione != attesa) {
            avvisi().beep();
            if (!chiediSiNo(QStringLiteral("La versione del file METEL è diversa da %1, vuoi proseguire ugualmente "
                                           "con l'import?")
                                .arg(m_formato == FormatoCatalogo::Metel21 ? QStringLiteral("021")
                                                                           : QStringLiteral("020")),
                            windowTitle()))
                return false;
        }
    }

    const auto &azienda = Sessione::corrente().azienda;
    OpzioniCatalogo o;
    o.formato = m_formato;
    o.file = file;
    o.listino = listino;
    o.descrizioneListino = ui.txtDesListinoDest->text();
    o.prova = ui.chkImportProva->isChecked();
    o.sovrascriviArticoli = ui.chkSovrascriviArt->isChecked();
    o.sovrascriviPrezzi = ui.chkSovrascrivi->isChecked();
    o.prefisso = ui.txtPrefissoCodArt->text();
    // conMetel is tested first, so the box is not touched in forms that may lack it.
    o.eliminaSpazi = conMetel() && ui.chkEliminaSpazi->isChecked();
    o.fornitore = ui.txtCodiceFornitore1->text().trimmed();
    o.ragioneSociale = ui.txtRagioneSocialeFornitore1->text();
    o.codiceIva = ui.txtCodiceIva->text().trimmed();
    o.descrizioneIva = ui.txtDescrizioneIva->text();
    o.unitaMisura = ui.txtUnitaMisura->text().trimmed();
    o.scaglione = ui.txtScaglioneProvvigioni->text().trimmed();
    o.suInventario = ui.chkInventario->isChecked();
    // A form without this box counts as ticked.
    o.suSchede = !ui.chkSuSchede || ui.chkSuSchede->isChecked();
    if (conMetel()) {
        // Text that gives no number becomes 0, which agrees with the field validation, where a
        // blank discount passes as 0.
        o.sconto1 = TestoInNumero(ui.txtSconto1->text().trimmed()).value_or(0);
        o.sconto2 = TestoInNumero(ui.txtSconto2->text().trimmed()).value_or(0);
        o.nettoSconti = ui.chkPrezziNettoSconti->isChecked();
        o.contropartitaCosto = ui.txtContropartita_0->text().trimmed();
        o.contropartitaRicavo = ui.txtContropartita_1->text().trimmed();
        o.famiglia = ui.txtFamiglia->text().trimmed();
        o.codiceStatistico = ui.txtCodiceStat->text().trimmed();
    }
    o.lunghezzaCodice = azienda.LunghezzaCodiceArticolo;
    o.decimaliPrezzo = azienda.DecimaliPrezziValutaConto;
    o.separatore = separatore;
    // Keeps the low 31 bits, so the value fits a qint32 and is never negative: 0x80001234 becomes
    // 0x1234.
    o.hWnd = qint32(winId() & 0x7fffffff);

    // Both flags are set before the import can call back. Clearing m_annulla matters because a
    // cancel from an earlier run would stop this one at its first progress call.
    m_inCorso = true;
    m_annulla = false;
    m_barra->setEnabled(false);
    ui.barAvanzamento->setValue(0);
    ui.barAvanzamento->show();
    ui.cmdAnnulla->show();
    // With the bar disabled, the keyboard focus goes to the one button that is useful during a
    // run.
    ui.cmdAnnulla->setFocus(Qt::OtherFocusReason);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    o.avanzamento = [this](qint64 letti, qint64 totale, int numero, const QString &riga) {
        // Progress in thousandths: 500 read of 2000 gives 250. Multiplying first matters, as the
        // integer division 500 / 2000 would give 0. A total of 0 shows 0 instead of dividing by
        // it.
        ui.barAvanzamento->setValue(totale > 0 ? int(letti * 1000 / totale) : 0);
        if (!riga.isEmpty())
            MsgBar(QStringLiteral("Record: %1 - %2").arg(numero).arg(riga.left(120)));
        // Lets the window repaint and delivers clicks on Cancel or the close box, which set
        // m_annulla. The flag is read right after, so such a click counts in this same call; false
        // asks the import to stop.
        QCoreApplication::processEvents();
        return !m_annulla;
    };
    const EsitoCatalogo e = ImportaCatalogo(m_db, o);
    // The cursor, the bar and the flag are put back before the outcome is looked at, so the
    // messages below appear over a window that is usable again, whatever the result.
    QApplication::restoreOverrideCursor();
    ui.barAvanzamento->hide();
    ui.cmdAnnulla->hide();
    m_barra->setEnabled(true);
    m_inCorso = false;
    MsgBar(QString());
    // Tested before success, so that a run stopped by the user is reported as cancelled and not as
    // an error.
    if (e.annullato) {
        mostraAvviso(o.prova ? QStringLiteral("Import di prova annullato.")
                             : QStringLiteral("Import annullato: nessun articolo, prezzo o codice è stato salvato."),
                     windowTitle());
        return false;
    }
    if (!e.riuscito) {
        avvisi().beep();
        mostraAvviso(e.errore, windowTitle());
        return false;
    }
    avvisi().beep();
    // The counts are worded for a trial or a real run according to the option the run started
    // with.
    avvisi().messaggio(e.conteggio(o.prova), QStringLiteral("Import prezzi di listino"), e.iconaConteggio());
    return true;
}

void FinestraImportCatalogo::closeEvent(QCloseEvent *e)
{
    if (m_inCorso) {
        // The run stops first; the window closes once it has rolled back.
        m_annulla = true;
        // A close event is accepted unless ignored, and Qt would then hide the window while
        // ImportaCatalogo is still using it.
        e->ignore();
        return;
    }
    FinestraStampa::closeEvent(e);
}

// QDialog's accept and reject both end here. Returning without calling the base is what keeps the
// dialog open during a run. The result of storing the net-price choice is ignored, so a failed
// write does not stop the window from closing.
void FinestraImportCatalogo::done(int r)
{
    if (m_inCorso) {
        // A run in progress stops first and rolls back; the window stays.
        m_annulla = true;
        return;
    }
    // Every way out (Esci, Esc, the close box) keeps the net-price choice.
    if (conMetel())
        (void) ScriviRiferimento(m_db,
                                 nomeNettoSconti(),
                                 ui.chkPrezziNettoSconti->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    FinestraStampa::done(r);
}
