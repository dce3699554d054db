#include "core/FusoOrario.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ui/AvvisiQt.h"
#include "contracts/ui/RegistrazioneFinestre.h"
#include "core/ui/RotellaConFuoco.h"
#include "documents/ui/RegistrazioneFinestre.h"
#include "einvoice/GenerazioneFatturaPA.h"
#include "einvoice/ui/RegistrazioneFinestre.h"
#include "exchange/ui/RegistrazioneFinestre.h"
#include "items/ui/RegistrazioneFinestre.h"
#include "mail/ui/RegistrazioneFinestre.h"
#include "masterdata/ui/RegistrazioneFinestre.h"
#include "pos/ui/RegistrazioneFinestre.h"
#include "printing/ui/RegistrazioneFinestre.h"
#include "production/ui/RegistrazioneFinestre.h"
#include "receivables/ui/RegistrazioneFinestre.h"
#include "reports/ui/RegistrazioneFinestre.h"
#include "shell/BarraComandi.h"
#include "shell/TabellaComandi.h"
#include "shell/frmCorvella.h"
#include "shell/ui/AspettoProgramma.h"
#include "shell/ui/RegistrazioneFinestre.h"
#include "warehouse/ui/RegistrazioneFinestre.h"

#include "ProvaComandi.h"

#include <QApplication>
#include <QBuffer>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QImageReader>
#include <QSqlDatabase>

#include <dlfcn.h>

#include <memory>
#include <thread>

namespace {

// fontconfig reads its configuration and the font caches at the first text the program measures
// (about a fifth of the start's own work). Qt's GUI library already maps it: its initialisation,
// which is thread-safe, runs on another core while QApplication connects to the display.
std::jthread preparaFontconfig()
{
    return std::jthread([] {
        void *fc = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_NOLOAD);
        if (!fc)
            return;
        if (auto inizializza = reinterpret_cast<int (*)()>(dlsym(fc, "FcInit")))
            (void) inizializza();
        dlclose(fc);
    });
}

std::jthread caricaEstensioni()
{
    return std::jthread([] {
        QByteArray firma("\x89PNG\r\n\x1a\n", 8);
        QBuffer dati(&firma);
        dati.open(QIODevice::ReadOnly);
        (void) QImageReader(&dati, "png").canRead();
        const QString nome = QStringLiteral("corvella_estensioni");
        (void) QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        QSqlDatabase::removeDatabase(nome);
        // The tables the command bars are built from, read once for the program's life.
        (void) TabellaComandi::comandi();
        (void) BarraComandi::iconaDi(QString());
    });
}

} // namespace

int main(int argc, char **argv)
{
    QElapsedTimer daMain;
    daMain.start();
    std::jthread fontconfig = preparaFontconfig();
    FissaFusoOrario();
    QApplication app(argc, argv);
    // Under X the accessibility bridge connects to the session bus at the first text a widget
    // is given, and the main thread waits for it (with no bus address set, D-Bus first tries to
    // launch one). Asked for here on another thread, the connection is made while the main
    // window is built. The same thread first fills Qt's font database (every font the system
    // has, read at the first text; its functions are thread-safe), which the main thread would
    // otherwise fill at the main window's first measure.
    std::jthread bus;
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        bus = std::jthread([] {
            (void) QFontDatabase::families();
            (void) QDBusConnection::sessionBus();
        });
    // The main window's construction opens the active company's file ahead (which loads the
    // SQLite driver), builds its command bars from two tables read from the program's resources
    // and reads the first pictures (which loads Qt's picture plugins): all of it is loaded here on
    // another core, while the windows are registered.
    std::jthread estensioni = caricaEstensioni();
    QApplication::setOrganizationName(QStringLiteral("Corvella"));
    QApplication::setApplicationName(QStringLiteral("Corvella"));
    (void) ImpostaAspettoProgramma(app);
    installaRotellaConFuoco();
    AvvisiQt avvisiQt;
    installaAvvisi(&avvisiQt);
    std::unique_ptr<ProvaComandi> prova;
    if (ProvaComandi::richiesta()) {
        prova = std::make_unique<ProvaComandi>(qEnvironmentVariable("CORVELLA_PROVA_COMANDI"));
        if (!prova->aperta())
            return 2;
        installaAvvisi(prova.get());
    }

    RegistraFinestrePrinting();
    RegistraFinestreMail();
    RegistraFinestreMasterdata();
    RegistraFinestreItems();
    RegistraFinestreShell();
    RegistraFinestreWarehouse();
    RegistraFinestreReceivables();
    RegistraFinestreReports();
    RegistraFinestreProduction();
    RegistraFinestreDocuments();
    RegistraScrittoreFatturaPA();
    RegistraFinestreEinvoice();
    RegistraFinestreContracts();
    RegistraFinestrePos();
    RegistraFinestreExchange();

    // The main window's first text waits for it, so that Qt does not read the configuration again.
    fontconfig.join();
    frmCorvella finestra;
    avvisiQt.alCambioBarraStato = [&finestra](const QString &testo) { finestra.messaggioBarraStato(testo); };
    if (!finestra.avvia())
        return prova ? 3 : 0;
    if (prova)
        prova->avvia(&finestra, daMain.nsecsElapsed());
    const int esito = QApplication::exec();
    // Before the static session goes: Qt's connection registry is gone by then.
    Sessione::corrente().database().chiudi();
    installaAvvisi(nullptr);
    return esito;
}
