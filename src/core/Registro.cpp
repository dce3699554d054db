/*
 * Keeps settings under registry-style paths by means of QSettings, in a per-user or a system-wide
 * store. Each call opens its own store and turns the backslash path into a group; the reading
 * calls then check that the group exists. The machine root can be read but not changed through
 * these functions. Writing or deleting a value syncs before returning, so the result reflects the
 * store's status.
 */
#include "core/Registro.h"

#include <QSettings>

namespace {

QSettings archivio(RadiceRegistro radice)
{
    // QSettings cannot be copied or moved, so it has to be built in the return statement itself.
    return QSettings(QSettings::NativeFormat,
                     radice == RadiceRegistro::Macchina ? QSettings::SystemScope : QSettings::UserScope,
                     QStringLiteral("Corvella"),
                     QStringLiteral("Corvella"));
}

// "A\\B\\" as the store's group "A/B"; the default value of a key is kept as "(Predefinito)".
QString gruppo(const QString &sottochiave)
{
    QString g = sottochiave;
    g.replace(u'\\', u'/');
    // A path made of separators alone ends up empty, meaning the root, which RegScriviValore and
    // RegCancellaChiave refuse.
    while (g.endsWith(u'/'))
        g.chop(1);
    while (g.startsWith(u'/'))
        g.remove(0, 1);
    return g;
}

QString chiaveValore(const QString &nome)
{
    // RegElencoValori turns this name back into the empty one.
    return nome.isEmpty() ? QStringLiteral("(Predefinito)") : nome;
}

bool esiste(QSettings &s, const QString &g)
{
    if (g.isEmpty())
        return true;
    // Looks for the last part among the children of its parent: "A/B" searches "B" under "A",
    // while "A" is searched under the root.
    const int barra = int(g.lastIndexOf(u'/'));
    const QString padre = barra < 0 ? QString() : g.left(barra);
    const QString nome = g.mid(barra + 1);
    s.beginGroup(padre);
    const bool c = s.childGroups().contains(nome);
    // Back to the root, because callers then open the full path; from inside "A" they would reach
    // "A/A/B".
    s.endGroup();
    return c;
}

bool tipoAmmesso(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

} // namespace

bool RegEsisteChiave(RadiceRegistro radice, const QString &sottochiave)
{
    QSettings s = archivio(radice);
    return esiste(s, gruppo(sottochiave));
}

void RegCancellaChiave(RadiceRegistro radice, const QString &sottochiave)
{
    // Removing an empty key in QSettings clears everything in the current group, here the whole
    // store.
    if (radice == RadiceRegistro::Macchina || gruppo(sottochiave).isEmpty())
        return;
    QSettings s = archivio(radice);
    s.remove(gruppo(sottochiave));
}

QVariant RegLeggiValoreDefault(
    RadiceRegistro radice, const QString &sottochiave, const QString &nome, const QVariant &predefinito, int *errore)
{
    QSettings s = archivio(radice);
    const QString g = gruppo(sottochiave);
    // A missing key gives the default and leaves errore alone, a missing value also sets it.
    // Success does not reset it, so the caller must initialise it.
    if (!esiste(s, g))
        return predefinito;
    s.beginGroup(g);
    const QVariant v = s.value(chiaveValore(nome));
    if (!v.isValid()) {
        if (errore)
            *errore = ErroreRegistro;
        return predefinito;
    }
    return v;
}

QString RegLeggiHKLM(const QString &sottochiave, const QString &nome)
{
    return RegLeggiValoreDefault(RadiceRegistro::Macchina, sottochiave, nome, QString()).toString();
}

bool RegScriviValore(
    RadiceRegistro radice, const QString &sottochiave, const QString &nome, const QVariant &valore, int *errore)
{
    // A refused root or empty path returns false without touching errore, which is set just for a
    // type not admitted.
    if (radice == RadiceRegistro::Macchina || gruppo(sottochiave).isEmpty())
        return false;
    if (!tipoAmmesso(valore)) {
        if (errore)
            *errore = ErroreRegistro;
        return false;
    }
    QSettings s = archivio(radice);
    s.beginGroup(gruppo(sottochiave));
    // Both short types fit in an int without loss: 65535 stays 65535.
    s.setValue(chiaveValore(nome),
               valore.typeId() == QMetaType::Short || valore.typeId() == QMetaType::UShort ? QVariant(valore.toInt())
                                                                                           : valore);
    s.endGroup();
    s.sync();
    return s.status() == QSettings::NoError;
}

bool RegCancellaValore(RadiceRegistro radice, const QString &sottochiave, const QString &nome)
{
    if (radice == RadiceRegistro::Macchina)
        return false;
    QSettings s = archivio(radice);
    const QString g = gruppo(sottochiave);
    if (!esiste(s, g))
        return false;
    s.beginGroup(g);
    // False also means that there was nothing to delete.
    if (!s.contains(chiaveValore(nome)))
        return false;
    s.remove(chiaveValore(nome));
    s.endGroup();
    s.sync();
    return s.status() == QSettings::NoError;
}

QStringList RegElencoSottochiavi(RadiceRegistro radice, const QString &sottochiave)
{
    QSettings s = archivio(radice);
    const QString g = gruppo(sottochiave);
    if (!esiste(s, g))
        return {};
    s.beginGroup(g);
    // Names of the direct children, not whole paths.
    return s.childGroups();
}

QList<QPair<QString, QVariant>> RegElencoValori(RadiceRegistro radice, const QString &sottochiave)
{
    QSettings s = archivio(radice);
    const QString g = gruppo(sottochiave);
    if (!esiste(s, g))
        return {};
    s.beginGroup(g);
    QList<QPair<QString, QVariant>> r;
    // Lists the values directly under the key, not those of its subkeys; the group is still open,
    // so each name is read relative to it.
    for (const QString &k : s.childKeys())
        r.append({k == QStringLiteral("(Predefinito)") ? QString() : k, s.value(k)});
    return r;
}
