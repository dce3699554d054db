/*
 * Gathers a date range, a number range, a series and one customer code, and has
 * EsportazioneFilconad write the matching invoices to a file the user picks. The constructor turns
 * the print action of the base window into the run command, wires the field checks and loads the
 * stored customer. A run goes from Stampa to Elabora, which stops at the first missing field, a
 * cancelled dialog or a failed export. The customer code is written back through scriviCliente,
 * which the close event and the destructor share.
 */
#include "exchange/frmDocumentiVenditaExportFilconad.h"
#include "ui_frmDocumentiVenditaExportFilconad.h"

#include "controls/ui/GestoreCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheCliFor.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"
#include "exchange/EsportazioneFilconad.h"
#include "lookup/ui/CampiCodice.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QToolBar>
#include <QUrl>

namespace {

// Key under which the customer code is both read and written; changing the text would leave the
// value already stored out of reach.
const QString ChiaveCliente = QStringLiteral("Export documento vendita FILCONAD - Codice cliente FILCONAD");

DatabaseAzienda &dbFilconad()
{
    return Sessione::corrente().database();
}

} // namespace

frmDocumentiVenditaExportFilconad::frmDocumentiVenditaExportFilconad(QWidget *parent)
    : FinestraStampa(parent)
    , ui(std::make_unique<Ui::frmDocumentiVenditaExportFilconad>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmDocumentiVenditaExportFilconad"));
    preparaStampa();
    // The action is looked up by name, so this has to follow preparaStampa; from here on it
    // answers to "mnuElabora" and no longer to "mnuStampa".
    if (auto *elabora = findChild<QAction *>(QStringLiteral("mnuStampa"))) {
        elabora->setObjectName(QStringLiteral("mnuElabora"));
        elabora->setText(QStringLiteral("&Elabora"));
        elabora->setIcon(QIcon::fromTheme(QStringLiteral("system-run")));
    }
    m_barra->setObjectName(QStringLiteral("acbControlli"));
    ImpostaScorciatoieMenu(m_barra);

    for (TextBoxDate *d : {ui->txtDaData, ui->txtAData}) {
        m_campi->aggiungi(d, GestoreCampi::Aspetto::Proprio);
        // The lambda takes the pointer by value because the loop variable is gone by the time the
        // check runs.
        m_campi->validazione(d, [d] { return VerificaDataCampo(d); });
    }
    // A first day proposes its month's last.
    m_campi->allUscita(ui->txtDaData, [this] {
        // Leaving the field with 10/02/2024 puts 29/02/2024 in the end date, replacing what was
        // there; an invalid first date leaves the end date alone.
        const QDate d = ui->txtDaData->data();
        if (d.isValid())
            ui->txtAData->setText(QDate(d.year(), d.month(), d.daysInMonth()).toString(QStringLiteral("dd/MM/yyyy")));
    });
    for (QLineEdit *n : {ui->txtDaNumero, ui->txtANumero})
        m_campi->aggiungi(n, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    for (QLineEdit *s : {ui->txtDaSerie, ui->txtASerie}) {
        m_campi->aggiungi(s);
        m_campi->allUscita(s, [s] { s->setText(s->text().toUpper()); });
    }
    // textEdited is emitted for the user's typing but not for setText, so values set by code are
    // not copied to the second box.
    connect(ui->txtDaSerie, &QLineEdit::textEdited, ui->txtASerie, &QLineEdit::setText);
    CampoCodice cliente = CampiCodice::cliFor([] { return QStringLiteral("C"); });
    cliente.cifre = true;
    cliente.descrizione = ui->txtRagSoc;
    cliente.etichetta = ui->lblCliFo;
    cliente.comando = QStringLiteral("mnuClienti");
    codiceArchivio(ui->txtCodCliFor, cliente.avviso(QStringLiteral("Codice Cli/For non in archivio.")));

    // The stored code falls back to an empty string. When there is one, its name is looked up here
    // too, so that the window opens with code and description together.
    const QString codice = LeggiRiferimento(dbFilconad(), ChiaveCliente, QString()).trimmed();
    ui->txtCodCliFor->setText(codice);
    if (!codice.isEmpty())
        ui->txtRagSoc->setText(GetRagioneSocialeCliFor(dbFilconad(), codice, QStringLiteral("C")));
    m_campi->accettaValori();
    // Each field's hint goes to the main window's status bar as the field takes the focus (the
    // date box's hint is on the box, not on its inner editor).
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *ora) {
        // The signal reports focus changes of the whole application, so those outside this window,
        // or while it is hidden, are dropped.
        if (!ora || !isVisible() || !isAncestorOf(ora))
            return;
        // Climbs from the focused widget towards the window and stops at the first hint found, so
        // an inner editor without one uses that of its container.
        for (QWidget *w = ora; w && w != this; w = w->parentWidget())
            if (!w->statusTip().isEmpty()) {
                MessaggioBarraStato(w->statusTip());
                return;
            }
    });
    ui->txtDaData->setFocus(Qt::OtherFocusReason);
}

frmDocumentiVenditaExportFilconad::~frmDocumentiVenditaExportFilconad()
{
    // Covers a window destroyed without a close event. The field can still be read here, because
    // ui and the child widgets are destroyed after this body.
    scriviCliente();
}

void frmDocumentiVenditaExportFilconad::hideEvent(QHideEvent *e)
{
    // Esc closes through the dialog's rejection, which sends no close event: the last hint goes
    // when the window does, however it went.
    MessaggioBarraStato();
    FinestraStampa::hideEvent(e);
}

void frmDocumentiVenditaExportFilconad::closeEvent(QCloseEvent *e)
{
    scriviCliente();
    FinestraStampa::closeEvent(e);
}

void frmDocumentiVenditaExportFilconad::scriviCliente()
{
    // The flag is raised before the write, so a close followed by destruction writes once. With
    // the database closed nothing is written and the flag stays down.
    if (m_scritto || !dbFilconad().aperto())
        return;
    m_scritto = true;
    (void) ScriviRiferimento(dbFilconad(), ChiaveCliente, ui->txtCodCliFor->text().trimmed());
}

bool frmDocumentiVenditaExportFilconad::Verifica_campi_obbligatori()
{
    // Always returns false, so that each check below can report, move the focus and leave in one
    // statement.
    const auto rifiuta = [this](QWidget *campo, const QString &testo) {
        avvisi().beep();
        mostraAvviso(testo, windowTitle());
        campo->setFocus(Qt::OtherFocusReason);
        return false;
    };
    // The checks run in this order and stop at the first failure, so one message appears at a
    // time. Numbers and series are not checked, so they may stay empty.
    if (!ui->txtDaData->data().isValid())
        return rifiuta(ui->txtDaData,
                       QStringLiteral("La data iniziale delle fatture da esportare è un campo obbligatorio."));
    if (!ui->txtAData->data().isValid())
        return rifiuta(ui->txtAData,
                       QStringLiteral("La data finale delle fatture da esportare è un campo obbligatorio."));
    if (ui->txtCodCliFor->text().trimmed().isEmpty())
        return rifiuta(ui->txtCodCliFor, QStringLiteral("Il codice del cliente CONAD e' un campo obbligatorio."));
    return true;
}

// Returns true only when at least one row was exported; a refused field, a cancelled choice, an
// error or an empty result all give false.
bool frmDocumentiVenditaExportFilconad::Elabora()
{
    if (!Verifica_campi_obbligatori())
        return false;
    const QString filtri = QStringLiteral("Tutti Files (*.*);;File di testo (*.TXT)");
    QFileDialog dialogo(this, windowTitle(), QString(), filtri);
    dialogo.setObjectName(QStringLiteral("dlgSfoglia"));
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setFileMode(QFileDialog::AnyFile);
    // Section 1, counting from 0, is the second filter, "File di testo (*.TXT)", which becomes the
    // preselected one.
    dialogo.selectNameFilter(filtri.section(QStringLiteral(";;"), 1, 1));
    if (dialogo.exec() != QDialog::Accepted)
        return false;
    // value(0) gives an empty string if the list is empty, so the test below covers that case as
    // well as a folder.
    const QString file = dialogo.selectedFiles().value(0);
    if (file.isEmpty() || QFileInfo(file).isDir()) {
        avvisi().beep();
        return false;
    }

    EsportazioneFilconad::Selezione s;
    s.daData = ui->txtDaData->data();
    s.aData = ui->txtAData->data();
    // toLongLong gives 0 for an empty box, so a number left out reaches the export as 0, while
    // "0012" becomes 12.
    s.daNumero = ui->txtDaNumero->text().trimmed().toLongLong();
    s.aNumero = ui->txtANumero->text().trimmed().toLongLong();
    s.serie = ui->txtDaSerie->text().trimmed();
    s.cliente = ui->txtCodCliFor->text().trimmed();
    avvisi().cursoreAttesa(true);
    const EsportazioneFilconad::Esito e = EsportazioneFilconad::ExportFattureFilConad(dbFilconad(), file, s);
    avvisi().cursoreAttesa(false);
    const QString titolo = windowTitle();
    // An error ends the run before the counts are looked at; the detail shown is the last error of
    // the database.
    if (e.errore) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Impossibile completare l'esportazione FILCONAD: il file non è stato scritto.\n")
                         + dbFilconad().ultimoErrore().descrizione,
                     titolo);
        return false;
    }
    avvisi().beep();
    if (e.righe > 0)
        avvisi().messaggio(QStringLiteral("File FILCONAD generato, sono state esportate n. ") + QString::number(e.righe)
                               + QStringLiteral(" righe da n. ") + QString::number(e.fatture)
                               + QStringLiteral(" fatture."),
                           titolo,
                           Avvisi::Icona::Informazione);
    else
        mostraAvviso(QStringLiteral("Attenzione per l'intervallo di documenti indicato non è stata individuata nessuna "
                                    "riga FILCONAD."),
                     titolo);
    // Judged apart from the row count, so two messages can follow each other. With 0 rows and 3
    // problems, the "no row" warning comes first, then this one, the error file opens and the
    // result is false. With 12 rows and no problems, the count is shown, the exported file opens
    // and the result is true.
    if (e.problemi == 0) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    } else {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Attenzione durante la generazione del file FILCONAD sono stati riscontrati una "
                                    "serie di errori, si consiglia di correggerli e di rigenerare il file."),
                     titolo);
        QDesktopServices::openUrl(QUrl::fromLocalFile(EsportazioneFilconad::FileErrori()));
    }
    return e.righe > 0;
}
