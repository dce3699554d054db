/*
 * Gives print files their names and folders, checks and shrinks PDFs, packs zips, unwraps signed
 * envelopes and hands results to the desktop. qpdf, libzip and OpenSSL are reached through tables
 * of function pointers, and without its table an operation returns false. Compaction writes a copy
 * in the temp folder, checks it, and only then swaps it in for the original. The one piece of
 * shared state is the replaceable opener that apriFile consults first.
 */
#include "printing/FileStampa.h"

#include "core/Ambiente.h"
#include "core/LibreriaCrypto.h"
#include "core/Percorsi.h"
#include "printing/LibreriaQpdf.h"
#include "printing/LibreriaZip.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QRandomGenerator>
#include <QUrl>

#include <cstdio>

namespace {

std::function<FileStampa::EsitoApertura(const QString &)> g_apritore;

FileStampa::EsitoApertura apriConSistema(const QString &percorso)
{
    // Checks run from cheap to costly: a missing path is Errore, a folder skips the MIME lookup,
    // and what remains goes to the desktop service.
    const QFileInfo fi(percorso);
    if (!fi.exists())
        return FileStampa::EsitoApertura::Errore;
    if (!fi.isDir()) {
        // No program registered for the file's type is the one failure the callers report.
        const QString tipo = QMimeDatabase().mimeTypeForFile(fi).name();
        QProcess q;
        q.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), tipo});
        // Waits up to five seconds. Only a successful run with empty output proves that no program
        // is registered; if xdg-mime is absent, slow or failing, the attempt to open goes ahead.
        if (q.waitForFinished(5000) && q.exitCode() == 0 && q.readAllStandardOutput().trimmed().isEmpty())
            return FileStampa::EsitoApertura::NessunProgramma;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(fi.absoluteFilePath()))
               ? FileStampa::EsitoApertura::Aperto
               : FileStampa::EsitoApertura::NessunProgramma;
}

// Puts a finished copy in the place of a file in one step, from any folder.
bool sostituisci(const QString &copia, const QString &destinazione)
{
    // The intermediate file sits beside the destination because rename cannot cross file systems,
    // while the copy may come from another one.
    const QString parte = destinazione + QStringLiteral(".part");
    QFile::remove(parte);
    if (!QFile::copy(copia, parte))
        return false;
    // std::rename replaces an existing target on POSIX, whereas QFile::rename refuses to.
    if (std::rename(QFile::encodeName(parte).constData(), QFile::encodeName(destinazione).constData()) != 0) {
        QFile::remove(parte);
        return false;
    }
    return true;
}

} // namespace

namespace FileStampa {

QString cartellaStampe()
{
    return Ambiente::cartellaProgramma() + QStringLiteral("/Stampe");
}
QString cartellaDocumentiPdf()
{
    return Ambiente::cartellaProgramma() + QStringLiteral("/Documenti PDF");
}
QString cartellaTemp()
{
    return Ambiente::cartellaTempSessione();
}

QString timbroSistema()
{
    const QDateTime t = QDateTime::currentDateTimeUtc();
    // bounded(999) gives 0 to 998, so adding 1 gives 1 to 999. At 2024-03-05 14:07:09.042 UTC with
    // r = 7 the stamp is 240305140709042007.
    const int r = static_cast<int>(QRandomGenerator::global()->bounded(999)) + 1;
    return t.toString(QStringLiteral("yyMMddHHmmsszzz")) + QStringLiteral("%1").arg(r, 3, 10, QLatin1Char('0'));
}

QString nomePdfAutomatico()
{
    return cartellaDocumentiPdf() + QStringLiteral("/DOC_") + timbroSistema() + QStringLiteral(".PDF");
}

bool pdfCompleto(const QString &percorso)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 64)
        return false;
    if (!f.read(5).startsWith("%PDF-"))
        return false;
    // The end marker is sought in the last 1024 bytes: a 5000-byte file is read from 3976, a
    // 500-byte one from 0. The seek is needed in both cases, since the header check has moved the
    // position.
    f.seek(f.size() - 1024 > 0 ? f.size() - 1024 : 0);
    return f.readAll().contains("%%EOF");
}

bool compattaPdf(const QString &percorso)
{
    const Qpdf::Funzioni *q = Qpdf::funzioni();
    if (!q)
        return false;
    QString temp = cartellaTemp();
    NormalizzaPercorso(temp);
    const QString copia = temp + QLatin1Char('/') + EstraiNomeFile(percorso);
    QFile::remove(copia);
    // qpdf keeps the names' pointers until the end: the bytes must outlive it.
    const QByteArray nomeOrigine = QFile::encodeName(percorso);
    const QByteArray nomeCopia = QFile::encodeName(copia);
    qpdf_data pdf = q->qpdf_init();
    q->qpdf_silence_errors(pdf);
    // The result is a set of bits: warnings alone do not make the rewrite fail.
    const auto fallita = [](QPDF_ERROR_CODE esito) { return (esito & QPDF_ERRORS) != 0; };
    bool riuscita = !fallita(q->qpdf_read(pdf, nomeOrigine.constData(), nullptr))
                    && !fallita(q->qpdf_init_write(pdf, nomeCopia.constData()));
    if (riuscita) {
        // These settings belong to the writer, so they come after qpdf_init_write and before
        // qpdf_write.
        q->qpdf_set_object_stream_mode(pdf, qpdf_o_generate);
        q->qpdf_set_stream_data_mode(pdf, qpdf_s_compress);
        q->qpdf_set_compress_streams(pdf, QPDF_TRUE);
        riuscita = !fallita(q->qpdf_write(pdf));
    }
    if (!riuscita)
        qWarning("Compattazione PDF non riuscita per %s: %s",
                 qPrintable(percorso),
                 q->qpdf_get_error_full_text(pdf, q->qpdf_get_error(pdf)));
    // The error text above belongs to this handle, so the handle is released only after the
    // warning is printed.
    q->qpdf_cleanup(&pdf);
    if (!riuscita) {
        QFile::remove(copia);
        return false;
    }
    // Even a write that qpdf reports as successful must pass this check before it may replace the
    // original.
    if (!pdfCompleto(copia))
        return false;
    return sostituisci(copia, percorso);
}

bool comprimiFileZip(const QString &file, const QString &zipPercorso)
{
    QFile::remove(zipPercorso);
    const Zip::Funzioni *zf = Zip::funzioni();
    if (!zf)
        return false;
    int errore = 0;
    zip_t *z = zf->zip_open(QFile::encodeName(zipPercorso).constData(), ZIP_CREATE | ZIP_TRUNCATE, &errore);
    if (!z)
        return false;
    zip_source_t *src = zf->zip_source_file(z, QFile::encodeName(file).constData(), 0, -1);
    // libzip takes ownership of the source once it is added; when adding fails, the source is
    // still ours to free.
    if (!src || zf->zip_file_add(z, EstraiNomeFile(file).toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
        if (src)
            zf->zip_source_free(src);
        zf->zip_discard(z);
        return false;
    }
    // libzip reads the file and writes the archive at close, so the file must exist until here and
    // disk errors show up in this result.
    return zf->zip_close(z) == 0;
}

bool estraiFileFirmato(const QString &origine, const QString &destinazione)
{
    // Removed first, so that a failed extraction does not leave an older content that looks like
    // the result.
    QFile::remove(destinazione);
    const Crypto::Funzioni *c = Crypto::funzioni();
    QFile f(origine);
    if (!c || !f.open(QIODevice::ReadOnly))
        return false;
    QByteArray dati = f.readAll();
    // Signed invoices arrive in DER or as Base64 of it.
    auto leggi = [c](const QByteArray &der) -> CMS_ContentInfo * {
        // The BIO reads der's bytes in place, so they must live until parsing ends, as they do
        // within this lambda.
        BIO *in = c->BIO_new_mem_buf(der.constData(), static_cast<int>(der.size()));
        CMS_ContentInfo *cms = c->d2i_CMS_bio(in, nullptr);
        c->BIO_free(in);
        return cms;
    };
    CMS_ContentInfo *cms = leggi(dati);
    if (!cms)
        cms = leggi(QByteArray::fromBase64(dati.simplified()));
    if (!cms) {
        // Failed parses leave entries in OpenSSL's error queue, where later calls would find them.
        c->ERR_clear_error();
        return false;
    }
    BIO *out = c->BIO_new(c->BIO_s_mem());
    // The signer's certificate is not checked (real certificates expire), the signature over the
    // content is: an envelope altered after signing is not unwrapped.
    const int ok = c->CMS_verify(cms, nullptr, nullptr, nullptr, out, CMS_NO_SIGNER_CERT_VERIFY | CMS_BINARY);
    bool riuscito = false;
    if (ok == 1) {
        char *p = nullptr;
        const long n = c->datiMemoria(out, &p);
        QFile o(destinazione);
        // A short write counts as failure. The file closes at the end of this block, before the
        // final check reopens it.
        riuscito = o.open(QIODevice::WriteOnly) && o.write(p, n) == n;
    }
    c->BIO_free(out);
    c->CMS_ContentInfo_free(cms);
    c->ERR_clear_error();
    return riuscito && EsisteFileApribile(destinazione);
}

EsitoApertura apriFile(const QString &percorso)
{
    return g_apritore ? g_apritore(percorso) : apriConSistema(percorso);
}

void impostaApritore(std::function<EsitoApertura(const QString &)> apritore)
{
    g_apritore = std::move(apritore);
}

} // namespace FileStampa
