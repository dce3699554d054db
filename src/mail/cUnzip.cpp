/*
 * Lists and extracts zip entries through the table of libzip functions that Zip::funzioni hands
 * out; without that table nothing is listed or extracted. Directory fills the entry list, while
 * Unzip opens the archive again and matches the selected entries by their full name. Each entry
 * passes the selection, the cancel question, the destination check, the password and the overwrite
 * rules before its data is streamed. A failure in one entry makes the result false and the run
 * goes on, but a cancel, a missing password or the total limit ends it at once.
 */
#include "mail/cUnzip.h"

#include "printing/LibreriaZip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <memory>

namespace {

QString nomeMetodo(zip_uint16_t m)
{
    switch (m) {
    case ZIP_CM_STORE:
        return QStringLiteral("Stored");
    case ZIP_CM_DEFLATE:
        return QStringLiteral("Deflated");
    case ZIP_CM_BZIP2:
        return QStringLiteral("BZip2");
    default:
        return QStringLiteral("Unknown");
    }
}

// The entry's path inside the folder, or empty when it would leave it.
QString destinazione(const QDir &cartella, const QString &voce)
{
    // cleanPath resolves the dots first, so the tests see where the path really leads: "a/../x"
    // becomes "x" and is accepted, "a/../../x" becomes "../x" and is refused.
    const QString pulito = QDir::cleanPath(voce);
    if (pulito.isEmpty() || QDir::isAbsolutePath(pulito) || pulito == QLatin1String("..")
        || pulito.startsWith(QLatin1String("../")))
        return {};
    return cartella.absoluteFilePath(pulito);
}

} // namespace

const cUnzip::Voce &cUnzip::voce(int i) const
{
    static const Voce vuota;
    // An index outside 1 to the count gets one shared blank entry, so the getters return empty
    // values instead of reading past the list.
    return i >= 1 && i <= m_voci.size() ? m_voci[i - 1] : vuota;
}

int cUnzip::FileCompressionRatio(int i) const
{
    const Voce &v = voce(i);
    // The packed size as a percentage of the full one, rounded down: 250 bytes out of 1000 give
    // 25. An empty entry gives 0, which also avoids the division by zero.
    return v.dimensione > 0 ? static_cast<int>(v.compressa * 100 / v.dimensione) : 0;
}

void cUnzip::Directory()
{
    const Zip::Funzioni *zf = Zip::funzioni();
    if (!zf)
        return;
    int errore = 0;
    zip_t *z = zf->zip_open(m_archivio.toLocal8Bit().constData(), ZIP_RDONLY, &errore);
    if (!z)
        return;
    for (zip_int64_t i = 0; i < zf->zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zf->zip_stat_init(&st);
        if (zf->zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !st.name)
            continue;
        const QString percorso = QString::fromUtf8(st.name);
        const qsizetype barra = percorso.lastIndexOf(QLatin1Char('/'));
        Voce v;
        v.cartella = barra >= 0 ? percorso.left(barra) : QString();
        // Without a slash barra is -1, so mid(0) takes the whole name. "docs/a.txt" splits into
        // "docs" and "a.txt"; a folder entry such as "docs/" leaves no name and is skipped.
        v.nome = percorso.mid(barra + 1);
        if (v.nome.isEmpty())
            continue;
        v.dimensione = static_cast<qint64>(st.size);
        v.compressa = static_cast<qint64>(st.comp_size);
        v.data = QDateTime::fromSecsSinceEpoch(st.mtime);
        // The listed time is cut to the minute, so seconds read as zero.
        v.data.setTime(QTime(v.data.time().hour(), v.data.time().minute()));
        v.crc = st.crc;
        v.metodo = nomeMetodo(st.comp_method);
        v.cifrata = st.encryption_method != ZIP_EM_NONE;
        m_voci.append(v);
    }
    zf->zip_discard(z);
}

bool cUnzip::Unzip()
{
    if (m_archivio.isEmpty())
        return false;
    QStringList scelte;
    bool tutte = true;
    // The names are rebuilt as folder, slash and name, the form in which the archive holds them,
    // because they are compared with the raw entry names further down.
    for (const Voce &v : std::as_const(m_voci)) {
        if (v.selezionata)
            scelte << (v.cartella.isEmpty() ? v.nome : v.cartella + QLatin1Char('/') + v.nome);
        else
            tutte = false;
    }
    // An empty list means no filter. This covers both a list with all its entries selected and an
    // Unzip without a Directory call before it.
    if (tutte)
        scelte.clear();
    const Zip::Funzioni *zf = Zip::funzioni();
    if (!zf)
        return false;
    int errore = 0;
    zip_t *z = zf->zip_open(m_archivio.toLocal8Bit().constData(), ZIP_RDONLY, &errore);
    if (!z)
        return false;
    // Closes the archive on each return below; discarding suits an archive that was opened
    // read-only.
    std::unique_ptr<zip_t, decltype(zf->zip_discard)> archivio(z, zf->zip_discard);
    const QDir cartella(UnzipFolder.isEmpty() ? QDir::currentPath() : UnzipFolder);
    bool riuscito = true;
    bool oltreIlLimite = false;
    qint64 totale = 0;
    bool passwordChiesta = false;
    QString password;
    for (zip_int64_t i = 0; i < zf->zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zf->zip_stat_init(&st);
        if (zf->zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !st.name)
            continue;
        const QString nomeVoce = QString::fromUtf8(st.name);
        if (nomeVoce.endsWith(QLatin1Char('/')) || (!scelte.isEmpty() && !scelte.contains(nomeVoce)))
            continue;
        bool stop = false;
        // Asked once for each entry that passed the selection. Stopping leaves the files already
        // extracted in place.
        if (Cancel)
            Cancel(nomeVoce, stop);
        if (stop)
            return false;
        // Without folder names "docs/a.txt" lands as "a.txt" directly in the destination folder.
        QString relativo = UseFolderNames ? nomeVoce : QFileInfo(nomeVoce).fileName();
        if (SpaceToUnderScore)
            relativo.replace(QLatin1Char(' '), QLatin1Char('_'));
        const QString percorso = destinazione(cartella, relativo);
        if (percorso.isEmpty()) {
            riuscito = false;
            continue;
        }
        // The password is asked for once, at the first encrypted entry, and then serves the later
        // ones. Without a handler, or with a blank answer, the whole run ends.
        if (st.encryption_method != ZIP_EM_NONE && !passwordChiesta) {
            passwordChiesta = true;
            bool annulla = false;
            if (PasswordRequest)
                PasswordRequest(password, annulla);
            if (!PasswordRequest || annulla || password.trimmed().isEmpty())
                return false;
        }
        const QFileInfo esistente(percorso);
        if (!TestZip && esistente.exists()) {
            // Times are compared in whole seconds and a tie keeps the existing file. This test
            // comes before OverwriteExisting, so that option does not force an older entry onto
            // the disk.
            if (ExtractOnlyNewer && esistente.lastModified().toSecsSinceEpoch() >= st.mtime)
                continue;
            if (!OverwriteExisting) {
                // The answer starts at "keep", so a run without an OverwritePrompt handler leaves
                // existing files alone.
                int risposta = 100;
                if (OverwritePrompt)
                    OverwritePrompt(percorso, risposta);
                if (risposta == 100)
                    continue;
            }
        }
        zip_file_t *f = st.encryption_method != ZIP_EM_NONE
                            ? zf->zip_fopen_index_encrypted(z,
                                                            static_cast<zip_uint64_t>(i),
                                                            0,
                                                            password.toUtf8().constData())
                            : zf->zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
        if (!f) {
            riuscito = false;
            continue;
        }
        // Closes the entry on every way out of this pass of the loop, and so before the archive it
        // belongs to.
        std::unique_ptr<zip_file_t, decltype(zf->zip_fclose)> voce(f, zf->zip_fclose);
        // Each entry goes to its file a block at a time: nothing is held whole in memory.
        std::unique_ptr<QSaveFile> uscita;
        // When testing, uscita stays null: the data is read and counted but nothing is written.
        // Otherwise QSaveFile writes to a temporary file, and the destination keeps its old
        // content until commit.
        if (!TestZip) {
            QDir().mkpath(QFileInfo(percorso).absolutePath());
            uscita = std::make_unique<QSaveFile>(percorso);
            if (!uscita->open(QIODevice::WriteOnly)) {
                riuscito = false;
                continue;
            }
        }
        // An entry whose size is not recorded gets -1, and then the total limit alone applies.
        const qint64 dichiarata = (st.valid & ZIP_STAT_SIZE) ? static_cast<qint64>(st.size) : -1;
        qint64 scritti = 0;
        bool buona = true;
        char blocco[65536];
        zip_int64_t letti;
        while ((letti = zf->zip_fread(f, blocco, sizeof blocco)) > 0) {
            // Counted before writing, so the block that goes past a limit does not reach the file.
            scritti += letti;
            totale += letti;
            // More than the entry declares, or than the archive may give in all: a crafted
            // archive, stopped here.
            if ((dichiarata >= 0 && scritti > dichiarata) || totale > LimiteTotale) {
                buona = false;
                // Tells the two causes apart: an entry larger than declared loses just itself,
                // while passing the total ends the run below.
                oltreIlLimite = totale > LimiteTotale;
                break;
            }
            if (uscita && uscita->write(blocco, letti) != letti) {
                buona = false;
                break;
            }
        }
        voce.reset();
        // After a break letti is still positive, so a negative value here means that the read
        // itself failed.
        if (letti < 0)
            buona = false;
        if (!buona) {
            if (uscita)
                uscita->cancelWriting();
            riuscito = false;
            if (oltreIlLimite)
                return false;
            continue;
        }
        if (Progress)
            Progress(1, (TestZip ? QStringLiteral("    testing: ") : QStringLiteral("  inflating: ")) + relativo);
        if (uscita && !uscita->commit())
            riuscito = false;
    }
    return riuscito;
}

void cUnzip::GetVersion(int &principale, int &secondaria, int &revisione, QString &extra) const
{
    const Zip::Funzioni *zf = Zip::funzioni();
    // "1.10.1" gives 1, 10 and 1. Parts that are absent, or a library that could not be loaded,
    // read as 0.
    const QStringList parti = zf ? QString::fromLatin1(zf->zip_libzip_version()).split(QLatin1Char('.'))
                                 : QStringList();
    principale = parti.value(0).toInt();
    secondaria = parti.value(1).toInt();
    revisione = parti.value(2).toInt();
    extra.clear();
}
