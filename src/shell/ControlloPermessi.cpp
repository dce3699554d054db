/*
 * Finds the first of the program's folders that cannot be written and words the advice for the
 * user. The folder list goes through cartellaNonScrivibile(), and the folder it returns, with the
 * name from utenteCorrente(), fills the commands of istruzioni().
 */
#include "shell/ControlloPermessi.h"

#include "core/Ambiente.h"
#include "core/Percorsi.h"
#include "core/Sessione.h"

#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

namespace ControlloPermessi {

namespace {

// A path as a shell reads it, between apostrophes.
QString citato(const QString &percorso)
{
    // Inside apostrophes a shell takes every character as it is except the apostrophe itself, so
    // each one closes the text, adds an escaped one and opens it again: l'uno becomes 'l'\''uno'.
    QString p = percorso;
    return u'\'' + p.replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

} // namespace

QStringList cartelleDaScrivere()
{
    QStringList c{Ambiente::cartellaProgramma()};
    DatabaseAzienda &db = Sessione::corrente().database();
    if (db.motore() == MotoreDb::Sqlite && !db.parametri().percorso.isEmpty())
        c.append(QFileInfo(db.parametri().percorso).absolutePath());
    return c;
}

QString cartellaNonScrivibile(const QStringList &cartelle)
{
    // Empty names are skipped, since an empty result means that no folder failed.
    for (const QString &c : cartelle)
        if (!c.isEmpty() && (!QFileInfo(c).isDir() || !IsAccessibleToWritePath(c)))
            return c;
    return {};
}

QString utenteCorrente()
{
    // The effective user is the one whose rights count when a file is written. An account without
    // an entry is shown by its number.
    const passwd *pw = getpwuid(geteuid());
    return pw && pw->pw_name ? QString::fromLocal8Bit(pw->pw_name) : QString::number(geteuid());
}

QString istruzioni(const QString &cartella, const QString &utente)
{
    if (!QFileInfo(cartella).isDir())
        return QStringLiteral("La cartella non esiste. Crearla con il comando:\n    mkdir -p %1").arg(citato(cartella));
    // Both values go in through one arg() call, so a "%1" inside a folder name is not taken for a
    // placeholder.
    return QStringLiteral("L'utente %1 deve poter scrivere nella cartella. Un amministratore la può assegnare a "
                          "questo utente con il comando:\n    sudo chown -R %1 %2\noppure l'utente, se ne è "
                          "il proprietario, può darsi il permesso con:\n    chmod -R u+rwX %2\nIn alternativa si "
                          "può avviare il programma su un'altra cartella indicandola nella variabile d'ambiente "
                          "CORVELLA_HOME.")
        .arg(utente, citato(cartella));
}

} // namespace ControlloPermessi
