/*
 * Builds the folder paths of a company's exchange archive as plain text, without touching the
 * disk. BaseArchivioSDI gives the base, and the three lookups append to it a fixed subfolder
 * chosen by an index that starts at 1. An index out of range gives the base for outgoing files but
 * an empty string for the two incoming lookups, so callers have to treat the two cases
 * differently.
 */
#include "einvoice/ArchivioSDI.h"

#include <QDir>

namespace {

QString unisci(const QString &base, const char *sotto)
{
    // cleanPath drops doubled and trailing separators, so a base that ends with "/" gives the same
    // path as one that does not.
    return QDir::cleanPath(base + QLatin1Char('/') + QLatin1String(sotto));
}

} // namespace

QString BaseArchivioSDI(const QString &cartellaArchivi,
                        const QString &codiceAzienda,
                        bool usaPersonalizzato,
                        const QString &pathPersonalizzato)
{
    if (usaPersonalizzato) {
        QString p = pathPersonalizzato;
        return QDir::cleanPath(p.replace(QLatin1String("<azienda>"), codiceAzienda));
    }
    return QDir::cleanPath(cartellaArchivi + QStringLiteral("/SDI_FILES/") + codiceAzienda);
}

QString GetPathArchivioSDI(const QString &base, int indice)
{
    switch (indice) {
    case 1:
        return unisci(base, "OUT_FAT/DaFirmare");
    case 2:
        return unisci(base, "OUT_FAT/DaInviare");
    default:
        return base;
    }
}

QString GetPathArchivioSDIRicezione(const QString &base, int indice)
{
    static const char *const nomi[] = {"IN_FAT/DaElaborare",
                                       "IN_FAT/DaElaborareMagazzino",
                                       "IN_FAT/DaElaborarePrimaNota",
                                       "IN_FAT/ElaborateMagazzino",
                                       "IN_FAT/ElaboratePrimaNota"};
    return indice >= 1 && indice <= 5 ? unisci(base, nomi[indice - 1]) : QString();
}

QString GetPathArchivioSDIImportati(const QString &base, int indice)
{
    // Differs from the reception table only at index 1, which is DaConservare here and DaElaborare
    // there.
    static const char *const nomi[] = {"IN_FAT/DaConservare",
                                       "IN_FAT/DaElaborareMagazzino",
                                       "IN_FAT/DaElaborarePrimaNota",
                                       "IN_FAT/ElaborateMagazzino",
                                       "IN_FAT/ElaboratePrimaNota"};
    return indice >= 1 && indice <= 5 ? unisci(base, nomi[indice - 1]) : QString();
}
