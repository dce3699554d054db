/*
 * Connects the main window's command bar to the dispatcher that runs the commands, and supplies
 * the handlers for commands that open no window of the registry. A command name arrives through
 * the bar's signal and goes to the dispatcher, which for an action command calls back a handler
 * registered in the constructor. Company, user and folders are read from the current session at
 * each call, so the bar has to be laid out again after either of the first two changes. Custom
 * commands and Norvatel both start their program through `avvia`.
 */
#include "shell/ui/ComandiCorvella.h"

#include "core/Ambiente.h"
#include "core/AziendaAttiva.h"
#include "core/Avvisi.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "printing/ReportStampa.h"
#include "printing/clsVelograf.h"
#include "shell/PulsantiPersonalizzati.h"
#include "shell/ui/BarraComandiQt.h"
#include "shell/ui/EsecutoreComandi.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

using TabellaComandi::Comando;
using TabellaComandi::Speciale;

// This object and the dispatcher are both children of the main window, which deletes them.
// `m_area` is a bare pointer, so the area must live as long as commands can be run.
ComandiCorvella::ComandiCorvella(QMainWindow *finestra, QMdiArea *area)
    : QObject(finestra)
    , m_finestra(finestra)
    , m_area(area)
    , m_barra(new BarraComandiQt(finestra, area))
    , m_esecutore(new EsecutoreComandi(finestra, area))
{
    // Adapts handlers that have no use for the table entry. The custom buttons register directly
    // further down because one handler serves them all and needs the command's name.
    auto azione = [this](Speciale s, std::function<void()> f) {
        m_esecutore->impostaAzione(s, [f](const Comando &) { f(); });
    };
    // Tiled horizontally: full-width bands one above the other; vertically: side by side.
    azione(Speciale::DisponiOrizzontalmente, [this] { affianca(Qt::Vertical); });
    azione(Speciale::DisponiVerticalmente, [this] { affianca(Qt::Horizontal); });
    azione(Speciale::Sovrapposte, [this] { m_area->cascadeSubWindows(); });
    azione(Speciale::Sommario, [this] { apriManuale(); });
    azione(Speciale::GestioneStampe, [this] { clsVelograf().ManageFilePrinted(m_finestra); });
    azione(Speciale::GestionePDF, [this] { clsVelograf().ManageFilePdf(m_finestra); });
    // The session is read when the command runs, not when it is registered, so the folder follows
    // the company active at that moment. An index of "2" leads to the DaInviare sub-folder, "1" to
    // DaFirmare.
    azione(Speciale::GestioneXML, [this] {
        const Sessione &s = Sessione::corrente();
        clsVelograf().ManageFileXML(m_finestra,
                                    percorsoArchivioSDI(s.CodiceAziendaAttiva,
                                                        s.PathArchiviAzienda,
                                                        LeggiRiferimento(QStringLiteral(
                                                                             "Archivio SDI: Indice directory iniziale"),
                                                                         QStringLiteral("2"))));
    });
    azione(Speciale::Norvatel, [this] { norvatel(); });
    // The installer is not downloaded from anywhere: the user is told where to get it.
    azione(Speciale::DownloadNorvatel, [] {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Lo scaricamento dell'installazione di Norvatel non è disponibile: richiederla al "
                                    "proprio rivenditore oppure ad Dravento Software"),
                     QStringLiteral("Metodo InstallaNorvatel"));
    });
    // The button number is what follows the first four characters of the command name. A rest that
    // is not a number gives 0, which `ComandoPersonalizzato` rejects.
    m_esecutore->impostaAzione(Speciale::PulsantePersonalizzato,
                               [this](const Comando &c) { ComandoPersonalizzato(c.nome.mid(4).toInt()); });
    // The dispatcher calls this after the modal window of a DopoPulsanti command has closed, so
    // that edited buttons show at once.
    m_esecutore->dopoPulsanti = [this] {
        Set_Layout_Pulsanti_Personalizzati();
        Set_Layout_Autorizzazioni_Utente();
    };

    // Must follow the registrations above: the dispatcher reports an action command with a special
    // code as available only once its handler is in the map, so an earlier call would disable
    // those tools.
    aggiornaDisponibilita();
    connect(m_barra, &BarraComandiQt::comando, this, &ComandiCorvella::Esegui_Comando_Form);
}

// Minimized windows keep their place and are not counted in the split. The others share the
// viewport in equal parts, in the order of the sub-window list.
void ComandiCorvella::affianca(Qt::Orientation direzione)
{
    QList<QMdiSubWindow *> figlie;
    for (QMdiSubWindow *f : m_area->subWindowList())
        if (!f->isMinimized())
            figlie.append(f);
    if (figlie.isEmpty())
        return;
    const QSize area = m_area->viewport()->size();
    const int n = int(figlie.size());
    // Integer division decides the slots: with a width of 1000 and three windows they start at 0,
    // 333 and 666, each 333 wide, and one pixel is left over. Multiplying before dividing keeps
    // the rounding from adding up along the row.
    for (int i = 0; i < n; ++i) {
        // A maximized window has to return to its normal state first, or the geometry set next
        // would not tile it.
        figlie[i]->showNormal();
        if (direzione == Qt::Horizontal)
            figlie[i]->setGeometry(i * area.width() / n, 0, area.width() / n, area.height());
        else
            figlie[i]->setGeometry(0, i * area.height() / n, area.width(), area.height() / n);
    }
}

// Hands the bar the dispatcher's own test, so that a tool's state and what happens on a click
// follow the same tables. Call it again after an action or opening is registered later.
void ComandiCorvella::aggiornaDisponibilita()
{
    m_barra->impostaDisponibilita([this](const QString &c) { return m_esecutore->disponibile(c); });
}

QString ComandiCorvella::titolo() const
{
    return m_finestra->windowTitle();
}

void ComandiCorvella::Esegui_Comando_Form(const QString &comando)
{
    m_esecutore->Esegui_Comando_Form(comando);
}

int ComandiCorvella::FormAperte() const
{
    return m_esecutore->FormAperte();
}

void ComandiCorvella::Set_Layout_Autorizzazioni_Utente()
{
    m_barra->applicaDirittiUtente(Sessione::corrente().database(), Sessione::corrente().UtenteCorrente);
}

// With no company database open each button is laid out from a default `Pulsante`, so the previous
// company's descriptions and commands do not stay on the bar.
void ComandiCorvella::Set_Layout_Pulsanti_Personalizzati()
{
    DatabaseAzienda &db = Sessione::corrente().database();
    for (int n = 1; n <= PulsantiPersonalizzati::Numero; ++n) {
        const auto p = db.aperto() ? PulsantiPersonalizzati::leggi(db, n) : PulsantiPersonalizzati::Pulsante{};
        const auto d = PulsantiPersonalizzati::disposizione(p,
                                                            n,
                                                            Sessione::corrente().PathArchiviAzienda,
                                                            Ambiente::cartellaProgramma());
        m_barra->impostaPulsantePersonalizzato(n, d.abilitato, d.descrizione);
    }
}

// Reads the button again from the database at each click, so the bar's state is not relied on. A
// type other than Comando or Report does nothing. Placeholders of a report are replaced here,
// those of a command in `EseguiComandoPersonalizzato`, where the arguments are split first.
void ComandiCorvella::ComandoPersonalizzato(int numero)
{
    DatabaseAzienda &db = Sessione::corrente().database();
    if (numero < 1 || numero > PulsantiPersonalizzati::Numero || !db.aperto())
        return;
    const auto p = PulsantiPersonalizzati::leggi(db, numero);
    if (p.tipo == PulsantiPersonalizzati::Comando)
        EseguiComandoPersonalizzato(p.comando, p.parametro);
    else if (p.tipo == PulsantiPersonalizzati::Report)
        EseguiReportPersonalizzato(PulsantiPersonalizzati::sostituisciSegnaposto(p.comando,
                                                                                 Sessione::corrente().PathArchiviAzienda,
                                                                                 Ambiente::cartellaProgramma()));
}

void ComandiCorvella::EseguiComandoPersonalizzato(const QString &comando, const QString &parametro)
{
    const QString pa = Sessione::corrente().PathArchiviAzienda;
    const QString pp = Ambiente::cartellaProgramma();
    // Split first: a folder put in for a placeholder stays one argument, blanks and all.
    QStringList argomenti = QProcess::splitCommand(parametro);
    for (QString &a : argomenti)
        a = PulsantiPersonalizzati::sostituisciSegnaposto(a, pa, pp);
    (void) avvia(PulsantiPersonalizzati::sostituisciSegnaposto(comando, pa, pp), argomenti, titolo());
}

void ComandiCorvella::apriManuale()
{
    const QString manuale = Ambiente::cartellaProgramma() + QStringLiteral("/Manuale - Corvella.doc");
    // Checked apart from the opening, so that a manual that is not installed and a missing program
    // for its type get different messages.
    if (!QFileInfo(manuale).isFile()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Il manuale non è installato: file '") + manuale + QStringLiteral("' non trovato."),
                     titolo());
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(manuale))) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Impossibile aprire il manuale '") + manuale
                         + QStringLiteral("': nessun programma associato ai documenti di questo tipo."),
                     titolo());
    }
}

void ComandiCorvella::EseguiReportPersonalizzato(const QString &fileReport)
{
    if (!QFileInfo(QDir::fromNativeSeparators(fileReport)).isFile()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("File '") + fileReport + QStringLiteral("' non trovato."), titolo());
        return;
    }
    clsVelograf stampa;
    stampa.setMostraReport(true);
    stampa.setTitoloReport(QString());
    stampa.setNomeReport(QDir::fromNativeSeparators(fileReport));
    // Zero means that no destination was chosen: the report is dropped without a message. The
    // choice comes before `ReportStampa` is built, since that takes its settings from `stampa`.
    if (stampa.SelectPrintDestination() == 0)
        return;
    ReportStampa report(stampa);
    QString sql;
    if (report.ConnectReportToDB(Sessione::corrente().database(), sql))
        report.ShowReport(m_finestra);
}

// The folder the SDI archive hangs from: the company's archives, or for a PostgreSQL company
// (whose archives line is the server's connection) D_AZI, as the e-invoice writer has it.
QString ComandiCorvella::cartellaArchiviSDI(const QString &base)
{
    return Sessione::corrente().database().motore() == MotoreDb::Postgres ? CartellaDAzi() : base;
}

// With code "AZ1", base "/dati" and index "2" the result is
// "/dati/SDI_FILES/AZ1/OUT_FAT/DaInviare". A personal path "/sdi/<azienda>" gives
// "/sdi/AZ1/OUT_FAT/DaInviare" instead, and `base` is then ignored. An index other than "1" or "2"
// returns the company's folder itself. The path is only composed, not created or checked.
QString ComandiCorvella::percorsoArchivioSDI(const QString &codiceAzienda, const QString &base, const QString &indice)
{
    QString percorso;
    if (LeggiRiferimento(QStringLiteral("Archivio SDI: Usa path personalizzato")) == QLatin1String("1"))
        percorso = LeggiRiferimento(QStringLiteral("Archivio SDI: Path personalizzato"))
                       .replace(QStringLiteral("<azienda>"), codiceAzienda);
    else
        percorso = QDir::fromNativeSeparators(cartellaArchiviSDI(base)) + QStringLiteral("/SDI_FILES/") + codiceAzienda;
    if (indice == QLatin1String("1"))
        percorso += QStringLiteral("/OUT_FAT/DaFirmare");
    else if (indice == QLatin1String("2"))
        percorso += QStringLiteral("/OUT_FAT/DaInviare");
    return percorso;
}

// Tries the text as an address, then as a file, then as a program name on the search path. The
// original text is kept in `c` for the messages, whatever `percorso` becomes.
bool ComandiCorvella::avvia(const QString &comando, const QStringList &argomenti, const QString &titolo)
{
    const QString c = comando.trimmed();
    if (c.isEmpty())
        return false;
    const QUrl url(c);
    // The scheme must be longer than one letter so that the drive of "C:/x.exe" is not read as an
    // address scheme. A file that really exists under the given text wins over the address.
    if (url.isValid() && url.scheme().size() > 1 && !QFileInfo::exists(c))
        return QDesktopServices::openUrl(url);

    QString percorso = c;
    if (!QFileInfo::exists(percorso) && QFileInfo::exists(QDir::fromNativeSeparators(c)))
        percorso = QDir::fromNativeSeparators(c);
    // Only a bare name is looked up on the search path; one with a slash, or one found in the
    // working directory, is taken as it stands.
    if (!percorso.contains(QLatin1Char('/')) && !QFileInfo::exists(percorso)) {
        const QString trovato = QStandardPaths::findExecutable(percorso);
        if (!trovato.isEmpty())
            percorso = trovato;
    }
    const QFileInfo info(percorso);
    if (!info.exists()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("File '") + c + QStringLiteral("' non trovato."), titolo);
        return false;
    }
    // Executable files are run with their own folder as working directory. Anything else that
    // exists, a folder included, falls through to the desktop's associated program, and the
    // arguments are then not used.
    if (info.isFile() && info.isExecutable()) {
        // An argument list, never a shell: the parameter cannot run anything else.
        if (QProcess::startDetached(info.absoluteFilePath(), argomenti, info.absolutePath()))
            return true;
        avvisi().beep();
        mostraAvviso(QStringLiteral("Impossibile avviare il programma '") + c + QStringLiteral("'."), titolo);
        return false;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

void ComandiCorvella::norvatel()
{
    const QString codice = Sessione::corrente().CodiceAziendaAttiva;
    QString comando = LeggiRiferimento(QStringLiteral("Comando Norvatel"));
    // Split before the code is put in, so a company code with a blank cannot break one argument
    // into two.
    QStringList argomenti = QProcess::splitCommand(LeggiRiferimento(QStringLiteral("Parametro Norvatel")));
    for (QString &a : argomenti)
        a.replace(QStringLiteral("<azienda>"), codice);
    // Without a configured command the program folder's copy is used and the configured parameters
    // are replaced as well. For company "AZ1" they become "-A:AZ1" and "-P:" followed by the SDI
    // folder; index "0" adds no outgoing sub-folder.
    if (comando.isEmpty()) {
        comando = Ambiente::cartellaProgramma() + QStringLiteral("/Norvatel/Norvatel");
        argomenti = QStringList{QStringLiteral("-A:") + codice,
                                QStringLiteral("-P:")
                                    + percorsoArchivioSDI(codice,
                                                          Sessione::corrente().PathArchiviAzienda,
                                                          QStringLiteral("0"))};
    }
    // Tested before `avvia` so that the message can name the missing software. It also means that
    // the command must be the path of a file: a web address or a name found only on the search
    // path is refused here.
    if (!QFileInfo(QDir::fromNativeSeparators(comando)).isFile()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("File '") + comando
                         + QStringLiteral("' non trovato, assicurarsi di aver installato correttamente il software di "
                                          "comunicazione con il Sistema di Interscambio denominato 'Norvatel'"),
                     titolo());
        return;
    }
    (void) avvia(comando, argomenti, titolo());
}
