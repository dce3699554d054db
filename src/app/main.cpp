#include "core/ui/AvvisiQt.h"
#include "printing/ui/InterfacciaStampaQt.h"
#include "shell/frmCorvella.h"
#include "shell/ui/AspettoProgramma.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Corvella"));
    QApplication::setApplicationName(QStringLiteral("Corvella"));
    (void) ImpostaAspettoProgramma(app);
    AvvisiQt avvisiQt;
    installaAvvisi(&avvisiQt);
    installaFinestreStampaQt();

    frmCorvella finestra;
    avvisiQt.alCambioBarraStato = [&finestra](const QString &testo) { finestra.messaggioBarraStato(testo); };
    if (!finestra.avvia())
        return 0;
    const int esito = QApplication::exec();
    installaAvvisi(nullptr);
    return esito;
}
