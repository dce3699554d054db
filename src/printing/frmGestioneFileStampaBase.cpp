/*
 * Runs the dialogs that list one folder's files and let the user pick, delete or e-mail one. A
 * derived form first hands its controls over through collega(), which stores the pointers and
 * makes the connections; before that the methods have no widgets to work on. The text of
 * txtPercorso is the record of the current folder: changing it reloads the list, and Ok(),
 * cancella() and invia() build the full path from it and the selected row. The choice leaves
 * through m_fileName, which Esc and the exit tool empty.
 */
#include "printing/frmGestioneFileStampaBase.h"

#include "core/Ambiente.h"
#include "core/Avvisi.h"
#include "core/Percorsi.h"
#include "core/ui/ControlliForm.h"
#include "printing/FileStampa.h"
#include "printing/InterfacciaStampa.h"
#include "printing/ui/IconeStampa.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolBar>
#include <QToolButton>

frmGestioneFileStampaBase::frmGestioneFileStampaBase(QWidget *parent)
    : DialogoBase(parent)
{
    // Esc leaves as the exit tool does, with no file chosen.
    suEsc([this] {
        // Cleared before reject(), so a caller reading fileName() afterwards does not find a name
        // left by setFileName().
        m_fileName.clear();
        reject();
    });
    // The form's icons come from the program's theme.
    preparaTemaIcone();
}

void frmGestioneFileStampaBase::collegaControlli(const Controlli &c)
{
    tlbStandard = c.tlbStandard;
    txtPercorso = c.txtPercorso;
    filListaFile = c.filListaFile;
    cmdSfoglia = c.cmdSfoglia;
    m_lblInvito = c.lblInvito;

    ImpostaScorciatoieMenu(tlbStandard);
    // The tools' keys work wherever the focus is in the window.
    addActions(tlbStandard->actions());
    CentraForm(this);

    // Both dialog functions are assigned here, during binding; a replacement set earlier would be
    // overwritten.
    sfogliaCartella = [this](const QString &inizio) {
        return QFileDialog::getExistingDirectory(this,
                                                 m_lblInvito->text().remove(QLatin1Char('&')),
                                                 inizio,
                                                 QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    };
    scegliFileFirmato = [this](const QString &filtro) {
        QFileDialog d(this, windowTitle(), Ambiente::cartellaProgramma(), filtro);
        d.setFileMode(QFileDialog::ExistingFile);
        d.setOption(QFileDialog::DontUseNativeDialog);
        d.setOption(QFileDialog::ReadOnly);
        // Section 1 is the second filter: "Tutti Files (*.*);;File firmato p7m (*.p7m)" starts on
        // "File firmato p7m (*.p7m)".
        d.selectNameFilter(filtro.section(QStringLiteral(";;"), 1, 1));
        return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? d.selectedFiles().first() : QString();
    };

    // The browse button only sets this text; the list follows through textChanged.
    connect(txtPercorso, &QLineEdit::textChanged, this, &frmGestioneFileStampaBase::mostraCartella);
    connect(cmdSfoglia, &QToolButton::clicked, this, [this] {
        const QString cartella = sfogliaCartella(txtPercorso->text());
        if (!cartella.isEmpty())
            txtPercorso->setText(cartella);
    });
    connect(filListaFile, &QListWidget::itemDoubleClicked, this, [this] { Ok(); });
    connect(c.mnuOk, &QAction::triggered, this, &frmGestioneFileStampaBase::Ok);
    connect(c.mnuEsci, &QAction::triggered, this, [this] {
        m_fileName.clear();
        reject();
    });
    connect(c.mnuCancella, &QAction::triggered, this, &frmGestioneFileStampaBase::cancella);
    connect(c.mnuInvia, &QAction::triggered, this, &frmGestioneFileStampaBase::invia);
    connect(c.mnuApri, &QAction::triggered, this, [this] { (void) FileStampa::apriFile(txtPercorso->text()); });
    // Null when the bound form has no such action, as collega() finds at compile time.
    if (c.mnuDecodificaP7M)
        connect(c.mnuDecodificaP7M, &QAction::triggered, this, &frmGestioneFileStampaBase::decodificaP7M);
}

QString frmGestioneFileStampaBase::CurrentDirectory() const
{
    return txtPercorso->text();
}

// The first non-empty folder given becomes the fallback for cartellaRiserva(); later calls change
// only the folder shown.
void frmGestioneFileStampaBase::setCurrentDirectory(const QString &v)
{
    if (m_cartellaPropria.isEmpty())
        m_cartellaPropria = v;
    txtPercorso->setText(v);
    // setText() emits nothing when the text is unchanged, so the list is reloaded here to pick up
    // changes on disk.
    mostraCartella();
}

QString frmGestioneFileStampaBase::cartellaRiserva() const
{
    // Checked again at each fallback, because the folder may have been removed since the window
    // opened.
    const QFileInfo propria(m_cartellaPropria);
    if (!m_cartellaPropria.isEmpty() && propria.isDir() && propria.isReadable())
        return m_cartellaPropria;
    return Ambiente::cartellaProgramma();
}

void frmGestioneFileStampaBase::mostraCartella()
{
    if (m_aggiornando)
        return;
    const QFileInfo fi(txtPercorso->text());
    QString cartella = txtPercorso->text();
    if (cartella.isEmpty() || !fi.isDir() || !fi.isReadable()) {
        // A folder that cannot be shown falls back to the manager's own folder (the program
        // folder when that is gone too): never to the system's files beside a delete tool.
        cartella = cartellaRiserva();
        // setText() re-enters this method through textChanged; the flag makes that inner call
        // return, and the list is filled once, below.
        m_aggiornando = true;
        txtPercorso->setText(cartella);
        m_aggiornando = false;
    }
    filListaFile->clear();
    // Subfolders are left out, hidden and system files are included. The rows hold bare names, so
    // they mean something only together with txtPercorso.
    const QFileInfoList voci = QDir(cartella).entryInfoList(QDir::Files | QDir::Hidden | QDir::System,
                                                            QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &f : voci)
        filListaFile->addItem(f.fileName());
}

QString frmGestioneFileStampaBase::fileSelezionato() const
{
    const auto scelti = filListaFile->selectedItems();
    if (scelti.isEmpty())
        return {};
    return TogliBarraFinalePercorso(txtPercorso->text())
           + (txtPercorso->text().endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/"))
           + scelti.first()->text();
}

void frmGestioneFileStampaBase::Ok()
{
    const QString f = fileSelezionato();
    if (f.isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Selezionare il file da gestire."), windowTitle());
        return;
    }
    // Stored before accept(), so the path is ready when the modal call returns.
    m_fileName = f;
    accept();
}

void frmGestioneFileStampaBase::cancella()
{
    if (!chiediSiNo(QStringLiteral("Sei sicuro?"), windowTitle()))
        return;
    const QString f = fileSelezionato();
    // The list is a snapshot: a file deleted elsewhere still has its row, and is caught here along
    // with an empty selection.
    if (f.isEmpty() || !QFileInfo::exists(f)) {
        erroreNonGestito(53, windowTitle());
        return;
    }
    if (!QFile::remove(f)) {
        erroreNonGestito(70, windowTitle());
        return;
    }
    mostraCartella();
}

void frmGestioneFileStampaBase::invia()
{
    const QString f = fileSelezionato();
    if (f.isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Selezionare il file da invare."), windowTitle());
        return;
    }
    if (!chiediSiNo(QStringLiteral("Sei sicuro di voler inviare il file selezionato a mezzo email?"), windowTitle()))
        return;
    // Tested after the question, since the file may have gone while the user was answering.
    if (!EsisteFileApribile(f)) {
        erroreNonGestito(53, windowTitle());
        return;
    }
    MessaggioEmail m;
    m.oggetto = QStringLiteral("Invio in corso posta elettronica: ") + QFileInfo(f).fileName();
    m.messaggio = QStringLiteral("Il messaggio è pronto per l'invio con i seguenti file o collegamenti allegati: ") + f;
    m.allegati = {f};
    avvisi().cursoreAttesa(false);
    postaStampa().componi(m);
}

// Picks a file on its own, apart from the list, and opens it. A ".p7m" is first extracted to the
// session's temporary folder; an XML that needs its encoding changed is converted there too.
// Whichever path daMostrare ends on is the one opened.
void frmGestioneFileStampaBase::decodificaP7M()
{
    const QString scelto = scegliFileFirmato(QStringLiteral("Tutti Files (*.*);;File firmato p7m (*.p7m)"));
    if (scelto.isEmpty())
        return;
    if (!EsisteFileApribile(scelto)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("File inesistente o percorso non accessibile. Indicare un percorso valido."),
                     windowTitle());
        return;
    }
    QString temp = Ambiente::cartellaTempSessione();
    NormalizzaPercorso(temp);
    QString daMostrare = scelto;
    if (QFileInfo(scelto).suffix().compare(QLatin1String("p7m"), Qt::CaseInsensitive) == 0) {
        const QString nome = EstraiNomeFile(scelto);
        // Drops the four characters of the extension: "fattura.xml.p7m" (15) becomes "fattura.xml"
        // (11), so the inner extension decides which program opens it.
        const QString destinazione = temp + QLatin1Char('/') + nome.left(nome.size() - 4);
        if (!FileStampa::estraiFileFirmato(scelto, destinazione)) {
            avvisi().beep();
            mostraAvviso(QStringLiteral("Impossibile estrarre il contenuto del file '") + scelto
                             + QStringLiteral("', verificare che il file sia nel formato corretto e che si disponga "
                                              "dei permessi di scrittura nella cartella che lo contiene (necessari "
                                              "per l'operazione di estrazione), operazione interrotta."),
                         windowTitle());
            return;
        }
        daMostrare = destinazione;
    }
    if (IsFileXMLUnicode(daMostrare)) {
        // The declaration is changed on a copy: the user's own file is never rewritten.
        if (daMostrare == scelto) {
            const QString copia = temp + QLatin1Char('/') + EstraiNomeFile(scelto);
            // QFile::copy() does not overwrite, so a copy left from an earlier run must go first.
            // If the copy fails, the chosen file is opened unconverted.
            QFile::remove(copia);
            if (QFile::copy(scelto, copia))
                daMostrare = copia;
        }
        // True for an extracted file or a fresh copy, both in the temporary folder.
        if (daMostrare != scelto)
            (void) ConvertiEncodingXMLInUtf8(daMostrare);
    }
    avvisi().cursoreAttesa(true);
    const auto esito = FileStampa::apriFile(daMostrare);
    avvisi().cursoreAttesa(false);
    // Only the lack of a program is reported; other outcomes pass without a message.
    if (esito == FileStampa::EsitoApertura::NessunProgramma) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Impossibile individuare un programma per visualizzare il file richiesto."),
                     QStringLiteral("Gestione stampe"));
    }
}
