/*
 * Collects the files that match the specifications and writes them to a zip archive, or deletes
 * the matching entries from it. voci turns the specifications into pairs of disk path and entry
 * name, and esegui opens the archive, puts its questions to the handlers and queues the changes.
 * Nothing reaches the disk until zip_close, so a cancel or an error discards everything queued.
 * The result is 0 for success, 1 for a cancelled request and another value for a failure; Zip
 * keeps it for Success, Delete drops it.
 */
#include "mail/cZip.h"

#include "printing/LibreriaZip.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

bool carattereJolly(const QString &s)
{
    return s.contains(QLatin1Char('*')) || s.contains(QLatin1Char('?'));
}

} // namespace

QList<cZip::Voce> cZip::voci() const
{
    const QDir base(BasePath.trimmed().isEmpty() ? QDir::currentPath() : BasePath.trimmed());
    QList<Voce> r;
    auto aggiungi = [&](const QString &percorso) {
        const QFileInfo f(percorso);
        QString nome = f.fileName();
        if (StoreFolderNames) {
            nome = base.relativeFilePath(f.absoluteFilePath());
            // A file outside the base folder is stored under its absolute path without the first
            // character: "/srv/a.txt" becomes "srv/a.txt".
            if (nome.startsWith(QLatin1String("../")))
                nome = f.absoluteFilePath().mid(1);
        }
        // Entry names are unique in the list: the first file to take a name keeps it, so
        // specifications that overlap do not add a file twice.
        for (const Voce &v : std::as_const(r))
            if (v.nome == nome)
                return;
        r.append({f.absoluteFilePath(), nome});
    };
    QDir::Filters filtri = QDir::Files;
    if (IncludeSystemAndHiddenFiles)
        filtri |= QDir::Hidden | QDir::System;
    for (const QString &spec : m_specifiche) {
        const QFileInfo f(base, spec);
        // Wildcards are looked for in the last part of the path only. A plain name bypasses the
        // filters and the recursion, and one that is not a file is passed over without an error.
        if (!carattereJolly(f.fileName())) {
            if (f.isFile())
                aggiungi(f.absoluteFilePath());
            continue;
        }
        QDirIterator it(f.absolutePath(),
                        {f.fileName()},
                        filtri,
                        RecurseSubDirs ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
        QStringList trovati;
        while (it.hasNext())
            trovati << it.next();
        // Sorting makes the order of the entries independent of the order in which the disk lists
        // the files.
        trovati.sort();
        for (const QString &p : std::as_const(trovati))
            aggiungi(p);
    }
    return r;
}

int cZip::esegui(bool elimina)
{
    const Zip::Funzioni *zf = Zip::funzioni();
    if (!zf)
        return -1;
    int errore = 0;
    // Without AllowAppend an existing archive starts again from empty. A deletion must not
    // truncate, since it works on the entries already there.
    zip_t *z = zf->zip_open(ZipFile.toLocal8Bit().constData(),
                            (AllowAppend || elimina) ? ZIP_CREATE : ZIP_CREATE | ZIP_TRUNCATE,
                            &errore);
    if (!z)
        return errore ? errore : -1;
    // Ends the run without saving. It is needed after a failed zip_close too, because libzip then
    // leaves the archive open.
    auto annulla = [zf, z](int codice) {
        zf->zip_discard(z);
        return codice;
    };
    if (elimina) {
        for (const QString &spec : m_specifiche) {
            const QRegularExpression modello(QRegularExpression::wildcardToRegularExpression(spec),
                                             QRegularExpression::CaseInsensitiveOption);
            // Deleting marks an entry and leaves the indexes as they are until the close, so the
            // loop can go on counting. An entry already marked gives a null name and is skipped.
            for (zip_int64_t i = 0; i < zf->zip_get_num_entries(z, 0); ++i) {
                const char *n = zf->zip_get_name(z, static_cast<zip_uint64_t>(i), 0);
                // The plain comparison lets a name containing wildcard characters such as brackets
                // match itself; the pattern ignores case.
                if (n && (QString::fromUtf8(n) == spec || modello.match(QString::fromUtf8(n)).hasMatch()))
                    zf->zip_delete(z, static_cast<zip_uint64_t>(i));
            }
        }
        return zf->zip_close(z) == 0 ? 0 : annulla(-1);
    }
    QString password;
    if (Encrypt) {
        bool stop = false;
        QString conferma;
        // The password is asked for twice, the second time with the confirmation flag set, and the
        // two answers must be equal. The 80 is passed on to the handler and is not enforced here.
        if (!PasswordRequest)
            return annulla(1);
        PasswordRequest(password, 80, false, stop);
        if (stop || password.trimmed().isEmpty())
            return annulla(1);
        PasswordRequest(conferma, 80, true, stop);
        if (stop || conferma != password)
            return annulla(1);
    }
    if (AddComment) {
        bool stop = false;
        QString commento;
        if (CommentRequest)
            CommentRequest(commento, stop);
        if (!CommentRequest || stop || commento.trimmed().isEmpty())
            return annulla(1);
        const QByteArray c = commento.toUtf8().left(255);
        zf->zip_set_archive_comment(z, c.constData(), static_cast<zip_uint16_t>(c.size()));
    }
    const QList<Voce> elenco = voci();
    for (const Voce &v : elenco) {
        bool stop = false;
        if (Cancel)
            Cancel(v.nome, stop);
        if (stop)
            return annulla(1);
        const QFileInfo f(v.percorso);
        const QByteArray nome = v.nome.toUtf8();
        const zip_int64_t esistente = zf->zip_name_locate(z, nome.constData(), 0);
        // Both options skip a file that is no newer than its entry, with a tie counting as not
        // newer. They differ for a file not yet in the archive: FreshenFiles alone leaves it out,
        // UpdateOnlyIfNewer adds it.
        if (UpdateOnlyIfNewer || FreshenFiles) {
            zip_stat_t st;
            zf->zip_stat_init(&st);
            const bool presente = esistente >= 0
                                  && zf->zip_stat_index(z, static_cast<zip_uint64_t>(esistente), 0, &st) == 0;
            if (FreshenFiles && !presente)
                continue;
            if (presente && (st.valid & ZIP_STAT_MTIME) && f.lastModified().toSecsSinceEpoch() <= st.mtime)
                continue;
        }
        zip_source_t *sorgente = zf->zip_source_file(z, f.absoluteFilePath().toLocal8Bit().constData(), 0, -1);
        if (!sorgente)
            return annulla(-1);
        const zip_int64_t indice = zf->zip_file_add(z, nome.constData(), sorgente, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        // A successful add hands the source over to the archive; after a failed one it still
        // belongs to this code and must be freed.
        if (indice < 0) {
            zf->zip_source_free(sorgente);
            return annulla(-1);
        }
        if (Encrypt
            && zf->zip_file_set_encryption(z,
                                           static_cast<zip_uint64_t>(indice),
                                           ZIP_EM_AES_256,
                                           password.toUtf8().constData())
                   != 0)
            return annulla(-1);
        if (Progress)
            Progress(1, QStringLiteral("  adding: ") + v.nome);
    }
    // libzip reads and compresses the queued files here, so they must still exist at this point,
    // and a file that cannot be read shows up as a failed close.
    return zf->zip_close(z) == 0 ? 0 : annulla(-1);
}

void cZip::Zip()
{
    m_esito = 0;
    m_esito = esegui(false);
}

void cZip::Delete()
{
    (void) esegui(true);
}
