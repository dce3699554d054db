/*
 * Maintains the table that links a saved document to the ones it came from. The rebuild clears the
 * document's links, gathers new ones from its rows in memory, where duplicates drop out, and
 * writes them in one batch; single links can also be added or all of them deleted directly.
 * Sources come from two places: the origin fields of a row, for commitments, and the free text of
 * descriptive rows, for invoices and DDT. Each link passes through one builder that fits year and
 * series to their columns, so comparisons and inserts see the same values. Deletion must come
 * before insertion, also when both are queued.
 */
#include "documents/CollegamentiDocumenti.h"

#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/InserimentoRighe.h"
#include "core/db/IstruzionePostgres.h"
#include "core/db/Query.h"
#include "documents/Documento.h"
#include "documents/TipiDocumento.h"
#include "rules/RicercheDocumenti.h"
#include "rules/SerieDocumenti.h"

#include <QHash>

#include <limits>

namespace {

const QString TabellaCollegamenti = QStringLiteral("\"Collegamenti Documenti\"");

// An unknown type word gives an empty letter, and the conditions and inserts then carry that empty
// letter.
QString letteraDocumento(const DocumentoDaCollegare &d)
{
    const TipoDocumento *t = TrovaTipoDocumento(d.tipoDocumento);
    return t ? t->lettera : QString();
}

// The document's four key conditions, their values appended to `valori`.
QString condizioniDocumento(const DocumentoDaCollegare &d, QVariantList &valori)
{
    // Values go in the order of the placeholders, with the series last. Callers may append further
    // conditions and values after these, but nothing may be put in front of one list without the
    // other. The date must be valid, since its year is part of the key.
    const QString serie = SerieDocumento(d.serie);
    valori << letteraDocumento(d) << d.data.year() << d.numero << serie;
    return QStringLiteral("\"TipoDoc\" = ? AND \"Anno\" = ? AND \"Numero\" = ? AND ")
           + CondizioneSerie(QStringLiteral("\"Serie\""), serie);
}

// Gives 0 when the commitment's date cannot be found or read; the link is then still written,
// without a year.
int annoImpegno(DatabaseAzienda &db, qint64 numero, const QString &serie)
{
    const QDate d = TestoInData(
        GetDataDocControparte(db, QStringLiteral("IMPEGNO"), QString::number(numero), SerieDocumento(serie)));
    return d.isValid() ? d.year() : 0;
}

// A link from the document to a source, as its row is written.
struct Collegamento
{
    QString tipoPartenza;
    int annoPartenza = 0;
    qint32 numeroPartenza = 0;
    QString seriePartenza;
};

Collegamento collegamento(const QString &tipoPartenza, int annoPartenza, qint32 numeroPartenza, const QString &serie)
{
    // A year the 16-bit column cannot hold is no year.
    const int anno = annoPartenza >= 0 && annoPartenza <= std::numeric_limits<qint16>::max() ? annoPartenza : 0;
    // The series is normalised first and cut to 50 characters afterwards, so the value compared
    // with existing links is the very one that gets stored. A year such as 40000 is above 32767
    // and becomes 0.
    return {tipoPartenza, anno, numeroPartenza, SerieDocumento(serie).left(50)};
}

// Links the document's rows name, each once: a source named again is the same link (series
// compared as the key's condition compares them).
class CollegamentiDaScrivere
{
public:
    // The first of two equal links stays and the order of the rows is kept. The scan is linear,
    // which suits the few sources a document has.
    void aggiungi(const Collegamento &c)
    {
        for (const Collegamento &g : std::as_const(m_elenco))
            if (g.tipoPartenza == c.tipoPartenza && g.annoPartenza == c.annoPartenza
                && g.numeroPartenza == c.numeroPartenza && SerieCorrisponde(g.seriePartenza, c.seriePartenza))
                return;
        m_elenco.append(c);
    }
    const QList<Collegamento> &elenco() const { return m_elenco; }

private:
    QList<Collegamento> m_elenco;
};

// `anni` belongs to the caller and must outlive the loop over the rows, or each row would read the
// commitment's date again.
void collegaImpegno(DatabaseAzienda &db,
                    QHash<std::pair<qint64, QString>, int> &anni,
                    const RigaDocumento &r,
                    CollegamentiDaScrivere &collegamenti)
{
    // A number outside the 32-bit column is stored as 0 instead of wrapping round to another
    // document's number. The date lookup below still uses the full number.
    const qint32 numero = r.numeroOrigine >= 0 && r.numeroOrigine <= std::numeric_limits<qint32>::max()
                              ? qint32(r.numeroOrigine)
                              : 0;
    // Each commitment's date read once for all its rows.
    const std::pair<qint64, QString> chiave{r.numeroOrigine, SerieDocumento(r.serieOrigine)};
    // The key holds the normalised series, so different spellings of one series share an entry. A
    // year of 0 is cached too, and a commitment without a readable date is not looked up again.
    auto anno = anni.constFind(chiave);
    if (anno == anni.constEnd())
        anno = anni.insert(chiave, annoImpegno(db, r.numeroOrigine, r.serieOrigine));
    collegamenti.aggiungi(collegamento(QStringLiteral("I"), *anno, numero, r.serieOrigine));
}

// Adds at most one link per keyword and text, since just the first occurrence of the keyword is
// read. A reference without a valid date is still linked, with year 0.
void collegaRiferimento(const QString &testo,
                        const QString &chiave,
                        const QString &tipoPartenza,
                        CollegamentiDaScrivere &collegamenti)
{
    QString token;
    QString data;
    EstraiRiferimentoDocumento(testo, chiave, token, data);
    if (token.isEmpty())
        return;
    qint32 numero = 0;
    QString serie;
    SeparaNumeroSerie(token, numero, serie);
    const QDate giorno = TestoInData(data);
    collegamenti.aggiungi(collegamento(tipoPartenza, giorno.isValid() ? giorno.year() : 0, numero, serie));
}

} // namespace

// "RIF.NS.FT. 123/A DEL 01/02/2024" gives " 123/A", with its leading blank, and "01/02/2024".
// SeparaNumeroSerie trims that blank from the number part later.
void EstraiRiferimentoDocumento(const QString &testo, const QString &chiave, QString &numero, QString &data)
{
    numero.clear();
    data.clear();
    // Both texts are raised to upper case, so the token and its series come out in upper case.
    // Positions refer to `t` and must not be used on `testo`.
    const QString t = testo.toUpper();
    const QString k = chiave.toUpper();
    const qsizetype trovata = k.isEmpty() ? -1 : t.indexOf(k);
    if (trovata < 0)
        return;
    const qsizetype inizio = trovata + k.size();
    // The character right after the keyword is never the end of the token: it may be the blank
    // that follows "RIF.NS.FT.".
    const qsizetype spazio = t.indexOf(u' ', inizio + 1);
    // No blank after the token means the text ends with it, so there is no room for a date.
    if (spazio < 0) {
        numero = t.mid(inizio);
        return;
    }
    numero = t.mid(inizio, spazio - inizio);
    // The search starts at the blank after the token, so a "DEL " before the reference is ignored.
    // Other words may stand between the token and the date.
    const qsizetype del = t.indexOf(QStringLiteral("DEL "), spazio);
    if (del >= 0) {
        const qsizetype da = del + 4;
        const qsizetype fine = t.indexOf(u' ', da);
        data = fine < 0 ? t.mid(da) : t.mid(da, fine - da);
        if (!TestoInData(data).isValid())
            data.clear();
    }
}

// "12BIS/A/B" gives 12 and "A/B": digits are read up to the first other character, and the series
// is all that follows the first slash.
void SeparaNumeroSerie(const QString &token, qint32 &numero, QString &serie)
{
    const qsizetype barra = token.indexOf(u'/');
    const QString parteNumero = barra < 0 ? token : token.left(barra);
    serie = barra < 0 ? QString() : token.mid(barra + 1);
    const QString cifre = parteNumero.trimmed();
    qsizetype n = 0;
    // isDigit also accepts digits of other scripts; the limit of 128 keeps the ASCII ones, which
    // toLongLong can read.
    while (n < cifre.size() && cifre.at(n).isDigit() && cifre.at(n).unicode() < 128)
        ++n;
    bool ok = false;
    const qint64 valore = cifre.left(n).toLongLong(&ok);
    // No digits at all make the conversion fail, as does a number beyond 64 bits; 3000000000
    // converts but exceeds 2147483647. All three give 0.
    numero = ok && valore <= std::numeric_limits<qint32>::max() ? qint32(valore) : 0;
}

bool CancellaCollegamentiDocumento(DatabaseAzienda &db, const DocumentoDaCollegare &documento)
{
    // Without a date there is no year for the key, so there is nothing to delete, and that counts
    // as success.
    if (!documento.data.isValid())
        return true;
    QVariantList valori;
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2")
                            .arg(TabellaCollegamenti, condizioniDocumento(documento, valori));
    if (FilaPostgres::disponibile(db)) {
        // Planned again at each run with its values: a plan kept from when the table was nearly
        // empty read all of it, more each invoice of a long run, until the server next counted it.
        FilaPostgres f(db);
        f.aggiungi(sql, valori);
        return f.esegui();
    }
    Query q(db);
    return q.esegui(sql, valori);
}

// Looks for an equal link before inserting, so repeating the call leaves one row. The year and
// series searched for are those already fitted to the columns; searching with the raw ones could
// miss a stored link and add it twice.
bool AggiungiCollegamentoDocumento(DatabaseAzienda &db,
                                   const DocumentoDaCollegare &documento,
                                   const QString &tipoPartenza,
                                   int annoPartenza,
                                   qint32 numeroPartenza,
                                   const QString &seriePartenza)
{
    if (!documento.data.isValid())
        return true;
    const Collegamento c = collegamento(tipoPartenza, annoPartenza, numeroPartenza, seriePartenza);
    QVariantList valori;
    const QString dove = condizioniDocumento(documento, valori)
                         + QStringLiteral(" AND \"TipoDocPartenza\" = ? AND \"AnnoPartenza\" = ? AND "
                                          "\"NumeroPartenza\" = ? AND ")
                         + CondizioneSerie(QStringLiteral("\"SeriePartenza\""), c.seriePartenza);
    // These follow the document's four values, in the order of the placeholders added to `dove`.
    valori << c.tipoPartenza << c.annoPartenza << c.numeroPartenza << c.seriePartenza;
    Query esiste(db);
    if (!esiste.esegui(QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(TabellaCollegamenti, dove), valori))
        return false;
    if (esiste.primo())
        return true;
    Query q(db);
    return q.esegui(QStringLiteral("INSERT INTO %1 (\"TipoDoc\", \"Anno\", \"Numero\", \"Serie\", \"TipoDocPartenza\", "
                                   "\"AnnoPartenza\", \"NumeroPartenza\", \"SeriePartenza\") "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                        .arg(TabellaCollegamenti),
                    {letteraDocumento(documento),
                     documento.data.year(),
                     documento.numero,
                     SerieDocumento(documento.serie),
                     c.tipoPartenza,
                     c.annoPartenza,
                     c.numeroPartenza,
                     c.seriePartenza});
}

// Rebuilds rather than compares: old links go first, then the rows are read again, so a source
// removed from the document loses its link at the next save.
bool Update_Collegamenti_Documenti(DatabaseAzienda &db,
                                   const DocumentoDaCollegare &documento,
                                   const QList<RigaDocumento> &righe,
                                   FilaPostgres *fila)
{
    // With the setting off the function leaves before the delete, so links already stored stay as
    // they are.
    if (LeggiRiferimentoMemo(db, QStringLiteral("Archiviazione ottica - Enabled"), QString()) != QLatin1String("1"))
        return true;
    // The delete enters the queue ahead of the inserts that `scrittura` adds to the same queue;
    // the other way round it would remove the new links. Without a date the other branch is taken,
    // which then does nothing.
    if (fila && documento.data.isValid()) {
        QVariantList valori;
        const QString dove = condizioniDocumento(documento, valori);
        fila->aggiungi(QStringLiteral("DELETE FROM %1 WHERE %2").arg(TabellaCollegamenti, dove), valori);
    } else if (!CancellaCollegamentiDocumento(db, documento)) {
        return false;
    }
    const QString tipo = documento.tipoDocumento.trimmed().toUpper();
    const bool fattura = tipo == QLatin1String("FATTURA") || tipo == QLatin1String("NOTA CREDITO")
                         || tipo == QLatin1String("FATTURA ACCOMPAGNATORIA")
                         || tipo == QLatin1String("FATTURA DIFFERITA");
    const bool ddt = tipo == QLatin1String("DDT");
    // Comes after the delete on purpose: a document of another type still has its old links
    // removed, but gets no new ones.
    if ((!fattura && !ddt) || !documento.data.isValid())
        return true;
    // The document's links were all just deleted: those its rows name go in, each once, in a
    // few multi-row statements.
    CollegamentiDaScrivere collegamenti;
    QHash<std::pair<qint64, QString>, int> anni;
    for (const RigaDocumento &r : righe) {
        const bool daImpegno = r.tipoOrigine.trimmed().compare(QLatin1String("I"), Qt::CaseInsensitive) == 0;
        // On a DDT every row is judged by its origin alone and its text is not searched. On
        // invoices and credit notes the ordinary rows give commitments, and the descriptive ones
        // go on to the text search.
        if (ddt || !r.descrittiva()) {
            if (daImpegno)
                collegaImpegno(db, anni, r, collegamenti);
            continue;
        }
        // The blank keeps the last word of one description apart from the first of the other, and
        // lets a reference split over the two be read: "RIF.NS.FT." and "12/A" give invoice 12,
        // series A.
        const QString testo = r.descrizione + u' ' + r.descrizione2;
        collegaRiferimento(testo, QStringLiteral("RIF.NS.FT."), QStringLiteral("F"), collegamenti);
        collegaRiferimento(testo, QStringLiteral("Da D.d.T. n."), QStringLiteral("D"), collegamenti);
    }
    if (collegamenti.elenco().isEmpty())
        return true;
    InserimentoRighe scrittura(db,
                               QStringLiteral("Collegamenti Documenti"),
                               {QStringLiteral("TipoDoc"),
                                QStringLiteral("Anno"),
                                QStringLiteral("Numero"),
                                QStringLiteral("Serie"),
                                QStringLiteral("TipoDocPartenza"),
                                QStringLiteral("AnnoPartenza"),
                                QStringLiteral("NumeroPartenza"),
                                QStringLiteral("SeriePartenza")},
                               fila);
    // The values must follow the column list above. A false from here or from concludi() tells the
    // caller to give up its transaction, the old links having been deleted already when there is
    // no queue.
    for (const Collegamento &c : collegamenti.elenco())
        if (!scrittura.aggiungi({letteraDocumento(documento),
                                 documento.data.year(),
                                 documento.numero,
                                 SerieDocumento(documento.serie),
                                 c.tipoPartenza,
                                 c.annoPartenza,
                                 c.numeroPartenza,
                                 c.seriePartenza}))
            return false;
    return scrittura.concludi();
}
