#include "shell/frmCorvella.h"

#include "controls/ui/PrecedenzaAcceleratore.h"
#include "core/RecordCondivisi.h"

#include "core/Ambiente.h"
#include "core/CopieTemporanee.h"
#include "core/AziendaAttiva.h"
#include "core/BarraStato.h"
#include "core/Impostazioni.h"
#include "core/LibreriaCrypto.h"
#include "core/Avvisi.h"
#include "core/ParametriAzienda.h"
#include "core/PasswordDatabase.h"
#include "core/Percorsi.h"
#include "core/Sessione.h"
#include "core/db/AperturaAnticipata.h"
#include "core/db/Schema.h"
#include "core/frmPasswordDB.h"
#include "core/ui/RegistroFinestre.h"
#include "shell/ConversioneArchivi.h"
#include "shell/clsUtenti.h"
#include "shell/ui/PassiAvvio.h"
#include "shell/frmGestioneAziende.h"
#include "shell/ui/BarraComandiQt.h"
#include "shell/ui/ComandiCorvella.h"
#include "shell/ui/EsecutoreComandi.h"
#include "ui_frmCorvella.h"

#include <QAction>
#include <QApplication>
#include <QBackingStore>
#include <QBuffer>
#include <QCloseEvent>
#include <QDate>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QSqlDatabase>
#include <QStatusBar>
#include <QThread>
#include <QToolBar>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#ifdef __GLIBC__
#    include <malloc.h>
#endif
#ifdef Q_OS_LINUX
#    include <sys/mman.h>
#endif

namespace {
frmCorvella *g_istanza = nullptr;
const QString CaptionCorvella = QStringLiteral("Corvella");
const QString TestoSceltaAzienda = QStringLiteral("Selezionare l'azienda da aprire");

// The first write to a page the program has never used costs far more than the work done on it
// (tens of microseconds on a virtual machine), and the start fills several megabytes of new
// memory: the windows, the fonts, the database's schema, the main window's picture. That memory
// is taken from malloc here in pieces, written on another core and given back, so that what the
// start asks for next comes out of pages already in place. Blocks up to 16 MB come from the
// program's heap and the heap keeps what is freed, so the window's picture is served from there
// too and nothing goes back to the system in between.
class RiservaMemoria
{
public:
    static constexpr std::size_t Pezzo = 512 << 10;
    static constexpr std::size_t Totale = 6 << 20;

    void avvia()
    {
#ifdef __GLIBC__
        mallopt(M_MMAP_THRESHOLD, 16 << 20);
        mallopt(M_TRIM_THRESHOLD, 32 << 20);
        std::vector<char *> pezzi;
        for (std::size_t n = 0; n < Totale; n += Pezzo)
            if (char *p = static_cast<char *>(std::malloc(Pezzo)))
                pezzi.push_back(p);
        m_filo = std::thread([pezzi = std::move(pezzi)] {
            // One piece at a time goes back, so the start finds the first ones soon.
            for (char *p : pezzi) {
                for (std::size_t i = 0; i < Pezzo; i += 4096)
                    static_cast<volatile char *>(p)[i] = 0;
                std::free(p);
            }
        });
#endif
    }
    void attendi()
    {
        if (m_filo.joinable())
            m_filo.join();
    }

private:
    std::thread m_filo;
};

// Work the start needs a little later, done on another core while the window is built: the
// memory above, libcrypto (the login's password check), Qt's picture plugins, which Qt loads all
// at the first picture it reads (the tool bars' extension buttons), the SQLite driver (the
// company's opening) and the program's table declarations (read with the company's parameters).
class Preparazione
{
public:
    static void avvia()
    {
        static std::once_flag una;
        std::call_once(una, [] {
            istanza().m_memoria.avvia();
            istanza().m_filo = std::thread([] {
                (void) Crypto::funzioni();
                QByteArray firma("\x89PNG\r\n\x1a\n", 8);
                QBuffer dati(&firma);
                dati.open(QIODevice::ReadOnly);
                (void) QImageReader(&dati, "png").canRead();
                const QString nome = QStringLiteral("corvella_preparazione");
                (void) QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
                QSqlDatabase::removeDatabase(nome);
                (void) Schema::programma();
            });
        });
    }
    static void attendi()
    {
        if (istanza().m_filo.joinable())
            istanza().m_filo.join();
        istanza().m_memoria.attendi();
    }
    ~Preparazione() { attendi(); }

private:
    static Preparazione &istanza()
    {
        static Preparazione p;
        return p;
    }
    std::thread m_filo;
    RiservaMemoria m_memoria;
};
// The main window's picture (a full screen: some four megabytes) is memory the program shares
// with the display server, mapped when the window is first painted; on a virtual machine the
// first touch of each of its thousand pages costs far more than the painting itself, and it
// falls on the main thread. The picture is therefore made as soon as the window is shown, and
// its pages are put in place on another core while the start opens the company and builds the
// login. That thread never reads or writes the picture: it asks the kernel to fault it in
// (MADV_POPULATE_WRITE), which checks the range itself, so a picture freed or remade by Qt
// meanwhile can only make a request fail, or fault in pages of whatever is mapped there by
// then, with their contents as they were. It stops at the window's first paint or at anything
// that could remake the picture, which has no more use for it.
class PreparazioneImmagine final : public QObject
{
public:
    static PreparazioneImmagine &istanza()
    {
        static PreparazioneImmagine p;
        return p;
    }
    void avvia(QWidget *finestra)
    {
        QWindow *window = finestra->windowHandle();
        QBackingStore *immagine = finestra->backingStore();
        if (!m_fili.empty() || !window || !immagine)
            return;
        if (immagine->size() != finestra->size())
            immagine->resize(finestra->size());
        QPaintDevice *superficie = immagine->paintDevice();
        if (!superficie || superficie->devType() != QInternal::Image)
            return;
        const auto *pixel = static_cast<const QImage *>(superficie);
        const auto inizio = reinterpret_cast<std::uintptr_t>(pixel->constBits());
        const auto fine = inizio + std::uintptr_t(pixel->sizeInBytes());
        m_finestra = finestra;
        m_window = window;
        finestra->installEventFilter(this);
        window->installEventFilter(this);
        m_ferma.store(false);
        // The kernel puts a page in place in about 3 microseconds where a thread's own first
        // touch costs 13 on a virtual machine, so one thread, a few dozen pages a request, has
        // the picture ready well before the first paint; a paint that comes sooner stops it
        // between two requests.
        const std::uintptr_t primo = inizio & ~(Pagina - 1);
        const std::uintptr_t banda = ((fine - primo) / Fili + Pagina - 1) & ~(Pagina - 1);
        for (std::uintptr_t da = primo; da < fine; da += banda)
            m_fili.emplace_back([this, da, a = std::min(da + banda, fine)] {
                for (std::uintptr_t p = da; p < a; p += Richiesta) {
                    if (m_ferma.load(std::memory_order_relaxed)
                        || !prepara(p, std::min<std::uintptr_t>(Richiesta, a - p)))
                        break;
                }
            });
    }
    void ferma()
    {
        if (m_fili.empty())
            return;
        m_ferma.store(true);
        for (std::thread &f : m_fili)
            f.join();
        m_fili.clear();
        if (m_finestra)
            m_finestra->removeEventFilter(this);
        if (m_window)
            m_window->removeEventFilter(this);
    }
    ~PreparazioneImmagine() override { ferma(); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::Expose:
        case QEvent::UpdateRequest:
        case QEvent::Paint:
        case QEvent::Resize:
        case QEvent::PlatformSurface:
        case QEvent::Hide:
        case QEvent::Close:
        case QEvent::WinIdChange:
        case QEvent::ParentChange:
            ferma();
            break;
        default:
            break;
        }
        return QObject::eventFilter(o, e);
    }

private:
    // Faults in [da, da + n) as a write would, without touching its contents; false once the
    // kernel refuses (the range is gone, or the kernel is older than 5.14).
    static bool prepara(std::uintptr_t da, std::uintptr_t n)
    {
#ifdef Q_OS_LINUX
        return madvise(reinterpret_cast<void *>(da), n, MADV_POPULATE_WRITE) == 0;
#else
        (void) da;
        (void) n;
        return false;
#endif
    }

    QPointer<QWidget> m_finestra;
    QPointer<QWindow> m_window;
    static constexpr std::uintptr_t Pagina = 4096;
    static constexpr std::uintptr_t Richiesta = 64 * Pagina;
    static constexpr std::uintptr_t Fili = 1;
    std::atomic<bool> m_ferma{false};
    std::vector<std::thread> m_fili;
};
} // namespace

frmCorvella::frmCorvella(QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::frmCorvella>())
{
    g_istanza = this;
    // The company's schema is read on another core while the window is built.
    AperturaAnticipata::avvia(ConnessioneAziendaAttivaPrevista());
    Preparazione::avvia();
    ui->setupUi(this);
    setAttribute(Qt::WA_QuitOnClose, true);
    m_mdi = ui->mdiCorvella;
    // Menus and tool bars come from the command table; the status band's panels are added to
    // the form's status bar, as Designer cannot place them.
    costruisciBarraComandi();
    costruisciBarraStato();
}

frmCorvella::~frmCorvella()
{
    PreparazioneImmagine::istanza().ferma();
    AperturaAnticipata::rinuncia();
    Preparazione::attendi();
    RegistroFinestre::impostaEsecutoreComandi({});
    RegistroFinestre::impostaStatoStrumenti({});
    if (g_istanza == this)
        g_istanza = nullptr;
}

frmCorvella *frmCorvella::istanza()
{
    return g_istanza;
}

void frmCorvella::costruisciBarraComandi()
{
    m_comandi = new ComandiCorvella(this, m_mdi);
    m_comandi->esecutore().contaFinestre = [this] { return FormAperte(); };
    m_comandi->esecutore().impostaApertura(QStringLiteral("frmGestioneAziende"), [this] { apriGestioneAziende(); });
    m_comandi->aggiornaDisponibilita();
    RegistroFinestre::impostaEsecutoreComandi([this](const QString &c) { Esegui_Comando_Form(c); });
    // A field that offers a tool of the bar (a price list from a row) follows the user's rights.
    RegistroFinestre::impostaStatoStrumenti([](const QString &banda, const QString &strumento) {
        Sessione &s = Sessione::corrente();
        return clsUtenti(s.database()).GetStatoVoceMenu(s.UtenteCorrente, banda, strumento);
    });
    m_mnuMenu = menuBar();
    PrecedenzaLettereFinestre(this);
    m_tlbStandard = m_comandi->barra().toolbar(QStringLiteral("tlbStandard"));
    m_tlbAvvioVeloce = m_comandi->barra().toolbar(QStringLiteral("tlbAvvioVeloce"));
}

void frmCorvella::Esegui_Comando_Form(const QString &comando)
{
    m_comandi->Esegui_Comando_Form(comando);
}

void frmCorvella::costruisciBarraStato()
{
    QStatusBar *barra = ui->staBarraStato;
    auto etichetta = [this](const char *nome, const QString &testo) {
        auto *l = new QLabel(testo, this);
        l->setObjectName(QString::fromLatin1(nome));
        l->setFrameShape(QFrame::StyledPanel);
        l->setFrameShadow(QFrame::Sunken);
        l->setContentsMargins(4, 0, 4, 0);
        return l;
    };
    m_lblMessaggi = etichetta("lblMessaggi", QString());
    // A long hint is cut at the bar's edge: it never widens the main window past the screen.
    m_lblMessaggi->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_lblFiller = etichetta("lblFiller", QString());
    m_lblData = etichetta("lblData", QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    m_lblAzienda = etichetta("lblAzienda", QString());
    m_lblAzienda->setMinimumWidth(60);
    m_lblAzienda->setAlignment(Qt::AlignCenter);
    m_lblAzienda->setCursor(Qt::PointingHandCursor);
    m_lblAzienda->setToolTip(QStringLiteral("Azienda attiva: fare clic per gestire le aziende"));
    m_lblAzienda->installEventFilter(this);
    m_lblCaps = etichetta("lblCaps", QStringLiteral("BLOC MAIUS"));
    m_lblNum = etichetta("lblNum", QStringLiteral("BLOC NUM"));
    m_lblCaps->setEnabled(false);
    m_lblNum->setEnabled(false);
    barra->addWidget(m_lblMessaggi, 1);
    barra->addPermanentWidget(m_lblFiller);
    barra->addPermanentWidget(m_lblData);
    barra->addPermanentWidget(m_lblAzienda);
    barra->addPermanentWidget(m_lblCaps);
    barra->addPermanentWidget(m_lblNum);
    m_lblFiller->hide();
    // "#" while the session works on a temporary copy of the archives.
    ImpostaSegnaleArchiviTemporanei([etichetta = QPointer<QLabel>(m_lblFiller)](bool temporanei) {
        if (!etichetta)
            return;
        etichetta->setText(temporanei ? QStringLiteral("#") : QString());
        etichetta->setVisible(temporanei);
    });
}

bool frmCorvella::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_lblAzienda && e->type() == QEvent::MouseButtonRelease) {
        Esegui_Comando_Form(QStringLiteral("lblAzienda"));
        return true;
    }
    return QMainWindow::eventFilter(o, e);
}

void frmCorvella::mostraBande(bool visibili)
{
    m_mnuMenu->setVisible(visibili);
    m_tlbStandard->setVisible(visibili);
    m_tlbAvvioVeloce->setVisible(visibili && !m_tlbAvvioVeloce->actions().isEmpty());
}

void frmCorvella::impostaAzienda(const QString &codice)
{
    m_lblAzienda->setText(codice);
}

void frmCorvella::messaggioBarraStato(const QString &testo)
{
    m_lblMessaggi->setText(testo.isEmpty() ? QStringLiteral("Pronto") : testo);
    if (!testo.isEmpty())
        GestisciScoll();
}

QString frmCorvella::testoBarraStato() const
{
    return m_lblMessaggi->text();
}

int frmCorvella::FormAperte() const
{
    int n = 0;
    for (QMdiSubWindow *w : m_mdi->subWindowList())
        if (w->isVisible())
            ++n;
    for (QWidget *w : finestreProgramma())
        if (!w->inherits("QMessageBox") && w->objectName() != QStringLiteral("frmGestioneAziende"))
            ++n;
    return n;
}

QList<QWidget *> frmCorvella::finestreProgramma() const
{
    QList<QWidget *> finestre;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && EsecutoreComandi::finestraDiProgramma(w))
            finestre.append(w);
    return finestre;
}

void frmCorvella::GestisciScoll()
{
    static const QStringList Pulsanti = {"cmdRipristina",   "cmdNuovo",     "cmdCancella",
                                         "cmdOk",           "cmdAnnulla",   "cmdPre",
                                         "cmdSuc",          "tlbControlli", "cmdFiltra",
                                         "cmdTutte",        "cmdStampa",    "cmdOfferta",
                                         "cmdElaborazioni", "pnlControlli", "cmdFattureDaContratti",
                                         "cmdSalva",        "cmdEsci",      "cmdVisMovimenti",
                                         "cmdPulisci",      "cmdImportaBC", "cmdStampaGrafico"};
    QWidget *attivo = QApplication::focusWidget();
    QMdiSubWindow *figlia = m_mdi->activeSubWindow();
    if (!attivo || !figlia || Pulsanti.contains(attivo->objectName()))
        return;
    if (auto *sfondo = figlia->findChild<QScrollArea *>(QStringLiteral("vsSfondo")))
        if (sfondo->isAncestorOf(attivo))
            sfondo->ensureWidgetVisible(attivo, 200, 100);
}

void frmCorvella::impostaSfondo()
{
    const QScreen *schermo = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!schermo)
        return;
    const int larghezza = schermo->geometry().width();
    if (larghezza != 640 && larghezza != 800 && larghezza != 1024 && larghezza != 1280)
        return;
    const QString file = RisolviNomeFile(Ambiente::cartellaProgramma() + QStringLiteral("/sfon%1.gif").arg(larghezza));
    QPixmap immagine;
    if (EsisteFileApribile(file) && immagine.load(file))
        m_mdi->setBackground(immagine);
}

bool frmCorvella::avvia()
{
    ImpostaSeparatoriInternazionali();
    IsTransazioniDisabilitate();
    MostraSplash(this);
    mostraBande(false);
    LeggiParametriStampa();
    CreaAvviso();
    // The main window takes the screen's free area, maximised where a window manager runs.
    if (const QScreen *schermo = screen() ? screen() : QGuiApplication::primaryScreen())
        setGeometry(schermo->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
    show();
    PreparazioneImmagine::istanza().avvia(this);
    messaggioBarraStato(QStringLiteral("Attendere prego, connessione al database in corso ..."));

    const int attiva = LeggiAziendaAttiva();
    // Asked once: on PostgreSQL the answer is a server connection.
    const bool esiste = attiva == AziendaLetta && EsisteDatabaseAzienda(ConnessioneAziendaAttiva());
    // While company management waits for a choice nothing is being connected.
    if (!esiste)
        messaggioBarraStato(TestoSceltaAzienda);
    // Only the active company's own opening takes the connection made ahead.
    if (attiva != AziendaLetta || !esiste)
        AperturaAnticipata::rinuncia();
    switch (attiva) {
    case AziendaErrore:
        avvisi().beep();
        mostraAvviso(QStringLiteral("Errore durante la lettura dei parametri dell'azienda attiva,\n"
                                    "controllare i file 'PathApplicazione + \\AZIATTI.INI'  e di \n"
                                    "'PathApplicazione + \\D_AZI\\???PARAM.INI'."),
                     CaptionCorvella);
        apriGestioneAziende();
        break;
    case AziendaNessunaAttiva:
        apriGestioneAziende();
        break;
    default:
        if (!esiste)
            apriGestioneAziende();
        else
            apriAziendaAttiva(Chiamante::Avvio);
        break;
    }
    AperturaAnticipata::rinuncia();
    if (m_terminato)
        return false;
    impostaSfondo();
    messaggioBarraStato(QStringLiteral("Pronto"));
    return true;
}

frmCorvella::EsitoApertura frmCorvella::apriAziendaAttiva(Chiamante chiamante)
{
    Sessione &s = Sessione::corrente();
    messaggioBarraStato(QStringLiteral("Attendere prego, connessione al database in corso ..."));
    VerificaVersioneArchivi(Ambiente::percorsoTemplate(), ConnessioneAziendaAttiva(), s.PathDatabaseAzienda);

    // The connection the check opens becomes the session's: the company is opened once.
    DatabaseAzienda verificato;
    if (!VerificaPasswordDB(ConnessioneAziendaAttiva(), &verificato)) {
        avvisi().beep();
        const ParametriConnessione c = ConnessioneAziendaAttiva();
        const QString nome = c.motore == MotoreDb::Sqlite ? EstraiNomeFile(c.percorso) : c.database;
        mostraAvviso(QStringLiteral("Attenzione il database ") + nome
                         + QStringLiteral(
                             " ha una password di amministrazione diversa da quella attualmente impostata.\n"
                             "E' necessario immettere la password corretta."),
                     CaptionCorvella);
        if (!ChiediPasswordDB(c, &s.PasswordDatabase)) {
            terminaProgramma();
            return EsitoApertura::FineProgramma;
        }
    }

    DatabaseAzienda &db = s.database();
    RilasciaPostazione();
    db.chiudi();
    if (verificato.aperto())
        db.adotta(verificato);
    else if (!db.apri(ConnessioneAziendaAttiva())) {
        const ErroreDb e = db.ultimoErrore();
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        if (chiamante == Chiamante::Avvio) {
            QString testo;
            if (e.numero == ErroreDb::DatabaseInUso)
                testo = QStringLiteral("L'archivio dati ") + s.PathDatabaseAzienda + QStringLiteral(" e' gia' in uso.");
            else
                testo = QStringLiteral("Errore non gestito. \n") + QString::number(e.numero) + u' ' + e.descrizione;
            mostraAvviso(testo, CaptionCorvella);
            terminaProgramma();
            return EsitoApertura::FineProgramma;
        }
        mostraAvviso(QStringLiteral("Errore non gestito. Codice: ") + QString::number(e.numero)
                         + (e.spiegazione().isEmpty() ? QString() : QStringLiteral("\n") + e.spiegazione()),
                     QStringLiteral("Aziende - Corvella"));
        return EsitoApertura::NonAperta;
    }
    RegistraPostazione(db);
    AvvisaSeArchivioInRete(db.parametri());
    impostaAzienda(s.CodiceAziendaAttiva);
    if (!EseguiLogin(this)) {
        terminaProgramma();
        return EsitoApertura::FineProgramma;
    }
    if (CaricaParametriAzienda() == EsitoCaricamento::FineProgramma) {
        terminaProgramma();
        return EsitoApertura::FineProgramma;
    }
    PosizionaPulsantiPersonalizzati(this);
    Set_Layout_Autorizzazioni_Utente(this);
    mostraBande(true);
    return EsitoApertura::Aperta;
}

void frmCorvella::apriGestioneAziende()
{
    frmGestioneAziende g(this);
    g.exec();
    if (!m_terminato)
        mostraBande(true);
}

void frmCorvella::terminaProgramma()
{
    m_terminato = true;
    m_chiuso = true;
    RilasciaPostazione();
    Sessione::corrente().database().chiudi();
    RilasciaAvviso();
    hide();
    // Leaves every running event loop (a modal window's included); before the main loop has
    // started, avvia() returns false instead.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

bool frmCorvella::chiusuraConsentita()
{
    Sessione &s = Sessione::corrente();
    if (s.consegna.FormMessaggioEmail) {
        if (auto *w = qobject_cast<QWidget *>(s.consegna.FormMessaggioEmail.data()))
            w->close();
    }
    if (FormAperte() > 0) {
        avvisi().beep();
        if (avvisi().domanda(QStringLiteral("Programmi attivi.\nSi vuole proseguire ugualmente?"),
                             CaptionCorvella + QStringLiteral(" - Comando chiudi"),
                             Avvisi::Pulsanti::SiNo,
                             Avvisi::Icona::Domanda,
                             Avvisi::Risposta::No)
            != Avvisi::Risposta::Si)
            return false;
    }
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("frmStampeParametriche"))
            w->close();
    for (QMdiSubWindow *w : m_mdi->subWindowList())
        if (w->widget() && w->widget()->objectName() == QStringLiteral("frmStampeParametriche"))
            w->close();
    return true;
}

void frmCorvella::chiusuraFinale()
{
    RilasciaAvviso();
    // An operation still open is rolled back, never half-saved.
    Sessione &s = Sessione::corrente();
    RilasciaPostazione();
    s.database().chiudi();
    if (!s.CodiceAziendaAttiva.isEmpty())
        StoreAziendaAttiva();
    m_chiuso = true;
}

bool frmCorvella::chiudiFinestre()
{
    // One window at a time: the first that stays open (its "Vuoi salvare?" answered Annulla, or
    // its save failed) stops the close, and the others are not asked.
    for (QMdiSubWindow *w : m_mdi->subWindowList()) {
        QPointer<QMdiSubWindow> figlia(w);
        if (!w->close() && figlia && figlia->isVisible())
            return false;
    }
    for (QWidget *w : finestreProgramma()) {
        QPointer<QWidget> finestra(w);
        if (!w->close() && finestra && finestra->isVisible())
            return false;
    }
    return true;
}

void frmCorvella::closeEvent(QCloseEvent *e)
{
    if (m_chiuso) {
        e->accept();
        return;
    }
    if (!chiusuraConsentita() || !chiudiFinestre()) {
        e->ignore();
        return;
    }
    chiusuraFinale();
    e->accept();
}
