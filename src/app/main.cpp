#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ui/AvvisiQt.h"
#include "masterdata/ui/RegistrazioneFinestre.h"
#include "printing/ui/RegistrazioneFinestre.h"
#include "shell/frmCorvella.h"
#include "shell/ui/AspettoProgramma.h"
#include "shell/ui/RegistrazioneFinestre.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Corvella"));
    QApplication::setApplicationName(QStringLiteral("Corvella"));
    (void) ImpostaAspettoProgramma(app);
    AvvisiQt avvisiQt;
    installaAvvisi(&avvisiQt);

    RegistraFinestrePrinting();
    RegistraFinestreMasterdata();
    RegistraFinestreShell();

    frmCorvella finestra;
    avvisiQt.alCambioBarraStato = [&finestra](const QString &testo) { finestra.messaggioBarraStato(testo); };
    if (!finestra.avvia())
        return 0;
    const int esito = QApplication::exec();
    // Before the static session goes: Qt's connection registry is gone by then.
    Sessione::corrente().database().chiudi();
    installaAvvisi(nullptr);
    return esito;
}
