/*
 * Thin wrappers that set up a zip, unzip or PDF object for a single call and hand its success back
 * as a bool; nothing is kept between calls.
 */
#include "mail/FunzioniArchivi.h"

#include "core/Percorsi.h"
#include "mail/cUnzip.h"
#include "mail/cZip.h"
#include "printing/FileStampa.h"

bool ComprimiFileZip(const QString &file, const QString &archivio)
{
    // Nothing to pack is no archive written, whatever the zip object makes of it.
    if (!EsisteFile(file))
        return false;
    cZip z;
    z.Encrypt = false;
    z.AddComment = false;
    z.ZipFile = archivio;
    z.StoreFolderNames = false;
    z.RecurseSubDirs = false;
    z.ClearFileSpecs();
    z.AddFileSpec(file);
    z.Zip();
    return z.Success();
}

bool EstraiFileZip(const QString &archivio, const QString &cartella)
{
    if (cartella.isEmpty())
        return false;
    cUnzip u;
    u.setZipFile(archivio);
    u.Directory();
    // Entries count from 1, so the last index is FileCount itself.
    for (int i = 1; i <= u.FileCount(); ++i)
        u.setFileSelected(i, true);
    u.UnzipFolder = cartella;
    return u.Unzip();
}

bool ComprimiPDF(const QString &percorso)
{
    return FileStampa::compattaPdf(percorso);
}
