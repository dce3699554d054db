/*
 * Runs a modal folder picker and returns the chosen path, or an empty string when the user
 * cancels.
 */
#include "core/ui/SfogliaCartella.h"

#include <QFileDialog>

QString SfogliaCartella(const QString &cartellaIniziale, QWidget *proprietario, const QString &titolo)
{
    QFileDialog dialogo(proprietario, titolo);
    dialogo.setObjectName(QStringLiteral("dlgSfogliaCartella"));
    dialogo.setFileMode(QFileDialog::Directory);
    dialogo.setOption(QFileDialog::ShowDirsOnly, true);
    if (!cartellaIniziale.isEmpty())
        dialogo.setDirectory(cartellaIniziale);
    // The list is tested too, because first() must not run on an empty one.
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return {};
    return dialogo.selectedFiles().first();
}
