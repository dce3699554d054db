#include "core/ui/AvvisiQt.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Corvella"));
    QApplication::setApplicationName(QStringLiteral("Corvella"));
    AvvisiQt avvisiQt;
    installaAvvisi(&avvisiQt);
    return 0;
}
