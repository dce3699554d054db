/*
 * Finds, reads and writes the logo picture and its printed size, and supplies the texts of the
 * information window. Picture and size are stored apart: the picture is a file whose path comes
 * from PercorsoLogo(), the size sits in the company table. Loading and saving pass through a
 * QImage in memory, so whatever readable format comes in, PNG goes out. Failures of loading and
 * saving are shown to the user here, and the caller only gets the result.
 */
#include "shell/LogoAzienda.h"

#include "core/Ambiente.h"
#include "core/AziendaAttiva.h"
#include "core/Avvisi.h"
#include "core/Percorsi.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QStringList>

namespace LogoAzienda {

QString PercorsoLogo()
{
    const Sessione &s = Sessione::corrente();
    const QString nome = s.CodiceAziendaAttiva + QStringLiteral("logo.img");
    if (MotoreDaTipo(s.TipoDatabase) == MotoreDb::Postgres)
        return RisolviNomeFile(Ambiente::cartellaProgramma() + u'/' + nome);
    // A logo file already found wins; only when there is none is the path built in the archives
    // folder, so a first save has somewhere to go.
    const QString esistente = GetPercorsoLogo(s.CodiceAziendaAttiva);
    return esistente.isEmpty() ? RisolviNomeFile(TogliBarraFinale(s.PathArchiviAzienda.trimmed()) + u'/' + nome)
                               : esistente;
}

Dimensioni leggiDimensioni(DatabaseAzienda &db)
{
    // When the query fails or the table has no row, these defaults are returned without a message:
    // both sizes Null and adatta false.
    Dimensioni d;
    Query q(db);
    if (q.esegui(QStringLiteral("SELECT \"X logo\", \"Y logo\", \"Adatta dimesione logo\" FROM \"Tabella Azienda\""), {})
        && q.next()) {
        d.x = q.valore(0);
        d.y = q.valore(1);
        d.adatta = q.flag(QStringLiteral("Adatta dimesione logo"));
    }
    return d;
}

bool salvaDimensioni(DatabaseAzienda &db, double x, double y, bool adatta)
{
    // An UPDATE on an empty table succeeds without storing anything, so the row count chooses
    // between INSERT and UPDATE. If the count fails, nothing is written. The UPDATE has no WHERE
    // and sets the size on every row there is.
    Query conta(db);
    bool ok = conta.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Tabella Azienda\""), {}) && conta.next();
    const bool vuota = ok && conta.valore(0).toLongLong() == 0;
    if (ok)
        ok = db.esegui(vuota ? QStringLiteral("INSERT INTO \"Tabella Azienda\" (\"X logo\", \"Y logo\", "
                                              "\"Adatta dimesione logo\") VALUES (?, ?, ?)")
                             : QStringLiteral("UPDATE \"Tabella Azienda\" SET \"X logo\" = ?, \"Y logo\" = ?, "
                                              "\"Adatta dimesione logo\" = ?"),
                       {x, y, adatta ? 1 : 0});
    if (!ok) {
        avvisi().beep();
        erroreNonGestito(db.ultimoErrore(), QStringLiteral("LOGO"));
    }
    return ok;
}

std::optional<QImage> caricaImmagine(const QString &file, const QString &titolo)
{
    QImageReader lettore(file);
    // Applies the orientation stored in the picture's metadata, so that a photo taken sideways
    // comes out upright.
    lettore.setAutoTransform(true);
    QImage immagine = lettore.read();
    if (immagine.isNull()) {
        // The wait cursor a caller may have set must not stay on while the message waits for an
        // answer.
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        mostraAvviso(QStringLiteral("Impossibile leggere l'immagine ") + file
                         + QStringLiteral(":\nformato non riconosciuto (usare un file BMP, JPEG o PNG)."),
                     titolo);
        return std::nullopt;
    }
    return immagine;
}

bool salvaImmagine(const QImage &immagine, const QString &percorso, const QString &titolo)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Encoding is done in memory first, so a picture that cannot be encoded never touches the
    // existing file. The format is named because the .img ending would not tell it.
    if (!immagine.save(&buffer, "PNG") || !ScriviFileAtomico(percorso, png)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Impossibile salvare l'immagine logo in ") + percorso + u'.', titolo);
        return false;
    }
    return true;
}

} // namespace LogoAzienda

namespace InformazioniProgramma {

QString Versione()
{
    const QString v = QCoreApplication::applicationVersion();
    return v.isEmpty() ? QStringLiteral(CORVELLA_VERSIONE) : v;
}

QString Revisione(const QString &versione)
{
    const QStringList p = versione.split(u'.');
    // A missing or non-numeric part counts as 0, and the widths are minimums: "2.10" gives
    // 2.10.0000, and a third part of 12345 keeps its five digits.
    const auto n = [&](int i) { return i < p.size() ? p[i].toInt() : 0; };
    return QStringLiteral("%1.%2.%3").arg(n(0)).arg(n(1), 2, 10, QLatin1Char('0')).arg(n(2), 4, 10, QLatin1Char('0'));
}

QString VersioneMotore(DatabaseAzienda &db)
{
    Query q(db);
    if (db.motore() == MotoreDb::Sqlite)
        return q.esegui(QStringLiteral("SELECT sqlite_version()"), {}) && q.next()
                   ? QStringLiteral("SQLite ") + q.valore(0).toString()
                   : QStringLiteral("SQLite");
    // The server may add its packaging after a blank, so only the first word is kept; if the query
    // fails, the bare engine name is returned.
    return q.esegui(QStringLiteral("SHOW server_version"), {}) && q.next()
               ? QStringLiteral("PostgreSQL ") + q.valore(0).toString().section(u' ', 0, 0)
               : QStringLiteral("PostgreSQL");
}

QString TestoScorrevole(const QString &testo, int n)
{
    const int l = int(testo.size());
    // Clamping keeps both lengths valid, for an empty text too. With "CIAO", 1 gives "IAOC", while
    // 0, 4 or 9 give the text unchanged.
    n = qBound(0, n, l);
    return testo.right(l - n) + testo.left(n);
}

} // namespace InformazioniProgramma
