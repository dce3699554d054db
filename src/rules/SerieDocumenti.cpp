/*
 * Maps document type words and ledger letters to header tables through one static table, and puts
 * series texts into the forms used for storing, showing and searching. The two numbering lookups
 * follow the same path: ValoreSerie trims the series, TabellaTestateDaTipo picks the table, and
 * CondizioneSerie supplies the WHERE part for the bound series. An unknown type word ends a lookup
 * before any SQL runs.
 */
#include "rules/SerieDocumenti.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"

#include <QDate>

#include <algorithm>

QString NormalizzaSerie(QString &serie)
{
    serie = serie.trimmed();
    // Only the returned text becomes a blank: for "  " the caller's variable is left as "" while
    // the result is " ".
    return serie.isEmpty() ? QStringLiteral(" ") : serie;
}

QString NormalizzaSerie(const QString &serie)
{
    QString s = serie;
    return NormalizzaSerie(s);
}

QString FormattaSerieConBarra(const QString &serie)
{
    const QString s = ValoreSerie(serie);
    return s.isEmpty() ? QString() : QStringLiteral("/") + s;
}

QString EspandiMascheraNumero(const QString &maschera, const QString &testoData)
{
    // The padded form is tried first, then the one without leading zeros, so "5/3/2024" is read
    // too.
    QDate d = QDate::fromString(testoData.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(testoData.trimmed(), QStringLiteral("d/M/yyyy"));
    const int anno = d.isValid() ? d.year() : QDate::currentDate().year();
    const QString quattro = QStringLiteral("%1").arg(anno, 4, 10, QLatin1Char('0'));
    QString r = maschera;
    // "%AAA" must go first because "%A" is its prefix: replaced the other way round, "%AAA" for
    // 2024 would end as "24AA".
    r.replace(QStringLiteral("%AAA"), quattro, Qt::CaseSensitive);
    r.replace(QStringLiteral("%A"), quattro.mid(2, 2), Qt::CaseSensitive);
    return r;
}

namespace {

struct TipoTestate
{
    const char *lettera;
    const char *tabella;
    const char *parole[4]; // up to the first null
};

// Words beyond those listed are null pointers, so a loop over parole has to test each one before
// comparing.
const TipoTestate Tipi[] = {
    {"F", "Fatture", {"FATTURA", "NOTA CREDITO", "FATTURA ACCOMPAGNATORIA", "FATTURA DIFFERITA"}},
    {"D", "Documenti di trasporto", {"DDT"}},
    {"O", "Ordini a Fornitori", {"ORDINE"}},
    {"I", "Impegni da Clienti", {"IMPEGNO"}},
    {"P", "Preventivi", {"PREVENTIVO"}},
};

} // namespace

QString TabellaTestateDaTipo(const QString &tipo)
{
    const QString t = tipo.trimmed().toUpper();
    for (const TipoTestate &k : Tipi)
        for (const char *parola : k.parole)
            if (parola && t == QLatin1String(parola))
                return QString::fromUtf8(k.tabella);
    return {};
}

QString TabellaTestateDaLettera(const QString &tipo)
{
    const QString t = tipo.trimmed().toUpper();
    for (const TipoTestate &k : Tipi)
        if (t == QLatin1String(k.lettera))
            return QString::fromUtf8(k.tabella);
    return {};
}

// Compares trimmed and without case, so "fatture " is accepted; a caller needing the exact
// spelling must take it from the table.
bool IsTabellaTestateDocumenti(const QString &tabella)
{
    for (const TipoTestate &k : Tipi)
        if (QString::fromUtf8(k.tabella).compare(tabella.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString ValoreSerie(const QString &serie)
{
    const QString s = serie.trimmed();
    // A null QString would be bound as SQL NULL, and "= NULL" matches no row.
    return s.isNull() ? QString(QLatin1String("")) : s;
}

QString SerieDocumento(const QString &serie)
{
    return ValoreSerie(serie).toUpper();
}

// The column goes into the SQL text as it is, so it must arrive already quoted.
QString CondizioneSerie(const QString &colonna, const QString &serie)
{
    if (serie.trimmed().isEmpty())
        return QStringLiteral("(COALESCE(TRIM(%1), '') = ?)").arg(colonna);
    return QStringLiteral("(%1 = ?)").arg(colonna);
}

bool SerieCorrisponde(const QVariant &letta, const QString &serie)
{
    if (!serie.trimmed().isEmpty())
        return !letta.isNull() && letta.toString().compare(serie, Qt::CaseInsensitive) == 0;
    // A Null value reads as an empty text, for which all_of is true, so it matches the empty
    // series; a tab does not.
    const QString v = letta.toString();
    return std::all_of(v.cbegin(), v.cend(), [](QChar c) { return c == u' '; });
}

// Returns 0 also for an unknown type or a failed query. The invoice words share one table, so
// "NOTA CREDITO" and "FATTURA" get the same highest number.
qint64 GetUltimoNumeroDocumento(DatabaseAzienda &db, const QString &tipo, QString &serie)
{
    serie = ValoreSerie(serie);
    const QString tabella = TabellaTestateDaTipo(tipo);
    if (tabella.isEmpty())
        return 0;
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT MAX(\"Numero\") FROM \"%1\" WHERE %2")
                      .arg(tabella, CondizioneSerie(QStringLiteral("\"Serie\""), serie)),
                  {serie})
        || !q.next())
        return 0;
    return qint64(q.valore(0).toDouble());
}

QString GetDataDocumentoDaTipoDocumento(DatabaseAzienda &db, const QString &tipo, const QString &serie, qint64 numero)
{
    const QString s = ValoreSerie(serie);
    const QString tabella = TabellaTestateDaTipo(tipo);
    if (tabella.isEmpty())
        return {};
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT \"data\" FROM \"%1\" WHERE \"Numero\" = ? AND %2")
                      .arg(tabella, CondizioneSerie(QStringLiteral("\"Serie\""), s)),
                  {numero, s})
        || !q.next())
        return {};
    const QDate d = DialettoSql::dataDaDb(q.valore(0)).date();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}
