/*
 * Shows the files of one folder in a dialog and lets the user pick, delete, mail or open them,
 * with optional decoding of signed .p7m files. The text of txtPercorso is the single source for
 * the folder: a change to it runs mostraCartella, which refills the list with bare names, and
 * fileSelezionato joins folder and name again when a command needs the path. Ok stores that path
 * in m_fileName and accepts the dialog. The decoding command doesn't use the list: it asks for its
 * own file and works in the Temp folder under the program folder.
 */
#include "printing/frmGestioneFileStampa.h"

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
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// Creates the widgets in code, then the two file choosers, and connects the signals last, so
// nothing set up earlier in here triggers a listing. With decodifica false the .p7m tool is not
// created at all.
frmGestioneFileStampa::frmGestioneFileStampa(
    const QString &nome, const QString &didascalia, const QString &invito, bool decodifica, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(nome);
    setWindowTitle(didascalia);

    tlbStandard = new QToolBar(QStringLiteral("Standard"), this);
    tlbStandard->setObjectName(QStringLiteral("tlbStandard"));
    tlbStandard->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tlbStandard->setIconSize(QSize(18, 18));
    // Each call appends to the toolbar, so the order of the calls below is the order of the tools
    // on screen.
    auto strumento = [this](const char *n, const QString &caption, const QString &suggerimento, const QIcon &icona) {
        QAction *a = tlbStandard->addAction(icona, caption);
        a->setObjectName(QString::fromLatin1(n));
        a->setToolTip(suggerimento);
        return a;
    };
    QAction *ok = strumento("mnuOk",
                            QStringLiteral("&Ok"),
                            QStringLiteral("Apre il file selezionato"),
                            iconaStampa("document-open", QStyle::SP_DialogOpenButton));
    QAction *cancella = strumento("mnuCancella",
                                  QStringLiteral("&Cancella"),
                                  QStringLiteral("Cancella il file selezionato"),
                                  iconaStampa("edit-delete", QStyle::SP_TrashIcon));
    QAction *invia = strumento("mnuInvia",
                               QStringLiteral("Invia"),
                               QStringLiteral("Invia il file selezionato a mezzo email"),
                               iconaStampa("mail-send", QStyle::SP_ArrowForward));
    QAction *apri = strumento("mnuApri",
                              QStringLiteral("Apri cartella"),
                              QStringLiteral("Apri cartella"),
                              iconaStampa("folder-open", QStyle::SP_DirOpenIcon));
    // Stays null unless decodifica is set, which is why its connection at the end is conditional.
    QAction *p7m = nullptr;
    if (decodifica)
        p7m = strumento("mnuDecodificaP7M",
                        QStringLiteral("Decodifica .p7m"),
                        QStringLiteral("Decodifica i file firmati con estensione .P7M"),
                        iconaStampa("dialog-password", QStyle::SP_FileDialogContentsView));
    tlbStandard->addSeparator();
    QAction *esci = strumento("mnuEsci",
                              QStringLiteral("&Chiudi"),
                              QStringLiteral("Chiude il form"),
                              iconaStampa("window-close", QStyle::SP_DialogCloseButton));

    m_invito = new QLabel(invito, this);
    txtPercorso = new QLineEdit(this);
    txtPercorso->setObjectName(QStringLiteral("txtPercorso"));
    // With the line edit as buddy, an '&' in the prompt becomes a shortcut key that moves the
    // focus to the path.
    m_invito->setBuddy(txtPercorso);
    cmdSfoglia = new QToolButton(this);
    cmdSfoglia->setObjectName(QStringLiteral("cmdSfoglia"));
    cmdSfoglia->setIcon(iconaStampa("folder-open", QStyle::SP_DirOpenIcon));
    cmdSfoglia->setToolTip(QStringLiteral("Scegli la cartella"));
    filListaFile = new QListWidget(this);
    filListaFile->setObjectName(QStringLiteral("filListaFile"));
    // At most one row can be selected, so fileSelezionato can simply take the first one.
    filListaFile->setSelectionMode(QAbstractItemView::SingleSelection);
    filListaFile->setAlternatingRowColors(true);

    auto *riga = new QHBoxLayout;
    riga->addWidget(txtPercorso, 1);
    riga->addWidget(cmdSfoglia);
    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(10, 8, 10, 10);
    corpo->addWidget(m_invito);
    corpo->addLayout(riga);
    corpo->addWidget(filListaFile, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tlbStandard);
    layout->addLayout(corpo);
    resize(600, 440);

    ImpostaScorciatoieMenu(tlbStandard);
    // The tools' keys work wherever the focus is in the window.
    addActions(tlbStandard->actions());
    CentraForm(this);

    // Returns an empty string when the user cancels. The prompt doubles as the dialog title,
    // without the '&' that marks its shortcut key.
    sfogliaCartella = [this](const QString &inizio) {
        return QFileDialog::getExistingDirectory(this,
                                                 m_invito->text().remove(QLatin1Char('&')),
                                                 inizio,
                                                 QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    };
    // Lets the user choose one existing file, starting in the program folder; an empty string
    // means cancelled. ReadOnly keeps the dialog from renaming or deleting files.
    scegliFileFirmato = [this](const QString &filtro) {
        QFileDialog d(this, windowTitle(), Ambiente::cartellaProgramma(), filtro);
        d.setFileMode(QFileDialog::ExistingFile);
        d.setOption(QFileDialog::DontUseNativeDialog);
        d.setOption(QFileDialog::ReadOnly);
        // Preselects the second of the filters separated by ";;": from "Tutti Files (*.*);;File
        // firmato p7m (*.p7m)" it takes "File firmato p7m (*.p7m)".
        d.selectNameFilter(filtro.section(QStringLiteral(";;"), 1, 1));
        return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? d.selectedFiles().first() : QString();
    };

    connect(txtPercorso, &QLineEdit::textChanged, this, &frmGestioneFileStampa::mostraCartella);
    // Setting the text is enough to relist, through textChanged; a cancelled choice leaves folder
    // and list as they were.
    connect(cmdSfoglia, &QToolButton::clicked, this, [this] {
        const QString c = sfogliaCartella(txtPercorso->text());
        if (!c.isEmpty())
            txtPercorso->setText(c);
    });
    connect(filListaFile, &QListWidget::itemDoubleClicked, this, [this] { Ok(); });
    connect(ok, &QAction::triggered, this, &frmGestioneFileStampa::Ok);
    // Clears a path kept from an earlier Ok before rejecting, so leaving with this tool yields no
    // file.
    connect(esci, &QAction::triggered, this, [this] {
        m_fileName.clear();
        reject();
    });
    connect(cancella, &QAction::triggered, this, &frmGestioneFileStampa::cancella);
    connect(invia, &QAction::triggered, this, &frmGestioneFileStampa::invia);
    connect(apri, &QAction::triggered, this, [this] { (void) FileStampa::apriFile(txtPercorso->text()); });
    if (p7m)
        connect(p7m, &QAction::triggered, this, &frmGestioneFileStampa::decodificaP7M);
}

QString frmGestioneFileStampa::CurrentDirectory() const
{
    return txtPercorso->text();
}

// Setting the same text again emits no textChanged, so the explicit call makes sure the list is
// reread from disk even when the folder stays the same.
void frmGestioneFileStampa::setCurrentDirectory(const QString &v)
{
    txtPercorso->setText(v);
    mostraCartella();
}

// Refills the list from the folder in txtPercorso. It also serves as the refresh after a deletion.
void frmGestioneFileStampa::mostraCartella()
{
    if (m_aggiornando)
        return;
    const QFileInfo fi(txtPercorso->text());
    QString cartella = txtPercorso->text();
    if (cartella.isEmpty() || !fi.isDir() || !fi.isReadable()) {
        // A folder that cannot be shown falls back to the root of the file system.
        cartella = QDir::rootPath();
        // setText emits textChanged at once and would enter this method again; the flag makes that
        // nested call return, and the outer one goes on to fill the list for the root.
        m_aggiornando = true;
        txtPercorso->setText(cartella);
        m_aggiornando = false;
    }
    filListaFile->clear();
    // Subfolders are left out, hidden and system files are included, and the names are sorted
    // without regard to case.
    const QFileInfoList voci = QDir(cartella).entryInfoList(QDir::Files | QDir::Hidden | QDir::System,
                                                            QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &f : voci)
        filListaFile->addItem(f.fileName());
}

// Rebuilds the full path from the folder text and the selected name. An empty result means that
// nothing is selected, and the callers test for it.
QString frmGestioneFileStampa::fileSelezionato() const
{
    const auto scelti = filListaFile->selectedItems();
    if (scelti.isEmpty())
        return {};
    return TogliBarraFinalePercorso(txtPercorso->text())
           + (txtPercorso->text().endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/"))
           + scelti.first()->text();
}

// Also runs on a double click in the list. Without a selection the dialog stays open; otherwise
// the path is stored before accept() ends the dialog.
void frmGestioneFileStampa::Ok()
{
    const QString f = fileSelezionato();
    if (f.isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Selezionare il file da gestire."), windowTitle());
        return;
    }
    m_fileName = f;
    accept();
}

void frmGestioneFileStampa::cancella()
{
    if (!chiediSiNo(QStringLiteral("Sei sicuro?"), windowTitle()))
        return;
    // The list shows the folder as it was when last read, so the file may have gone since; that
    // case and an empty selection end in the same error.
    const QString f = fileSelezionato();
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

// Needs a selection, a confirmation and a file that can still be opened, in that order, before it
// hands a message with that one attachment to the mail service.
void frmGestioneFileStampa::invia()
{
    const QString f = fileSelezionato();
    if (f.isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Selezionare il file da invare."), windowTitle());
        return;
    }
    if (!chiediSiNo(QStringLiteral("Sei sicuro di voler inviare il file selezionato a mezzo email?"), windowTitle()))
        return;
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

// Opens a file chosen by the user, first extracting it if it is signed and converting it if
// IsFileXMLUnicode accepts it. Extraction and conversion write to Temp, and daMostrare follows
// whichever file is to be opened in the end.
void frmGestioneFileStampa::decodificaP7M()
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
    QString temp = Ambiente::cartellaProgramma() + QStringLiteral("/Temp");
    NormalizzaPercorso(temp);
    QString daMostrare = scelto;
    // The suffix is the part after the last dot, compared without case, so "fattura.xml.P7M"
    // counts as signed; other files skip the extraction.
    if (QFileInfo(scelto).suffix().compare(QLatin1String("p7m"), Qt::CaseInsensitive) == 0) {
        const QString nome = EstraiNomeFile(scelto);
        // Drops the four characters of ".p7m": "fattura.xml.p7m" has 15, the first 11 are kept,
        // and the result is "fattura.xml" in Temp, with its inner extension intact.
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
            // QFile::copy refuses to overwrite, so a copy left by an earlier run has to go first.
            // If the copy fails, daMostrare stays on the chosen file, which is then opened
            // unconverted.
            QFile::remove(copia);
            if (QFile::copy(scelto, copia))
                daMostrare = copia;
        }
        // True for an extracted file as well as for a fresh copy; both lie in Temp and can be
        // rewritten in place.
        if (daMostrare != scelto)
            (void) ConvertiEncodingXMLInUtf8(daMostrare);
    }
    // The wait cursor covers just the opening call and is taken off before a message can appear.
    avvisi().cursoreAttesa(true);
    const auto esito = FileStampa::apriFile(daMostrare);
    avvisi().cursoreAttesa(false);
    if (esito == FileStampa::EsitoApertura::NessunProgramma) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Impossibile individuare un programma per visualizzare il file richiesto."),
                     QStringLiteral("Gestione stampe"));
    }
}

void frmGestioneFileStampa::keyPressEvent(QKeyEvent *e)
{
    // No close key here: the window closes through its tools or its close box.
    if (e->key() == Qt::Key_Escape) {
        // QDialog would reject the window on Escape. Accepting the event and returning keeps it
        // from QDialog and from the parent widget.
        e->accept();
        return;
    }
    // The other keys keep their normal dialog behaviour.
    QDialog::keyPressEvent(e);
}
