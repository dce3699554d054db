/*
 * Holds prepared statements with their connection and builds the SQL and JSON that carry many rows
 * as one bound value. istruzionePreparata hands out a statement by its SQL text and
 * eseguiPreparata binds and runs it. For sets of rows, RigheJson writes the values, while
 * RigheDaJson or AggiornamentoInBlocco writes the SQL that unpacks them on the server. Both sides
 * must use the same column names, since JSON values are matched by key and not by position.
 */
#include "rules/IstruzioniPreparate.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Schema.h"

#include <QHash>
#include <QLocale>

#include <cmath>
#include <memory>

namespace {

// The statements sit behind shared pointers, so a Query keeps its address when the hash grows and
// references already handed out stay valid.
class CacheIstruzioni final : public RisorsaConnessione
{
public:
    QHash<QString, std::shared_ptr<Query>> istruzioni;
};

const QString NomeRisorsa = QStringLiteral("rules/istruzioni");

} // namespace

Query &istruzionePreparata(DatabaseAzienda &db, const QString &sql)
{
    // The exact SQL text is the key, so values belong in placeholders: text that changes with each
    // value would add an entry each time. The same text also gives the same Query, so two users of
    // one statement cannot read results at the same time.
    auto &q = db.risorsaOCrea<CacheIstruzioni>(NomeRisorsa).istruzioni[sql];
    // A new key starts with a null pointer. A statement that failed to prepare is replaced and
    // tried again at the next request.
    if (!q || !q->preparata()) {
        q = std::make_shared<Query>(db);
        (void) q->prepara(sql);
    }
    return *q;
}

bool eseguiPreparata(DatabaseAzienda &db, Query &q, const QVariantList &valori)
{
    // The previous result is dropped before binding, so rows still needed must be copied first.
    // `valori` follows the order of the placeholders, one entry for each.
    q.qt().finish();
    for (int i = 0; i < valori.size(); ++i)
        q.qt().bindValue(i, db.dialetto().valorePerDb(valori.at(i)));
    return q.esegui();
}

namespace {

// A JSON string as QJsonDocument writes it: quote, backslash and control characters escaped.
void aggiungiTestoJson(QString &json, QStringView t)
{
    json += u'"';
    for (const QChar c : t) {
        switch (c.unicode()) {
        case u'"':
            json += u"\\\"";
            break;
        case u'\\':
            json += u"\\\\";
            break;
        case u'\b':
            json += u"\\b";
            break;
        case u'\f':
            json += u"\\f";
            break;
        case u'\n':
            json += u"\\n";
            break;
        case u'\r':
            json += u"\\r";
            break;
        case u'\t':
            json += u"\\t";
            break;
        default:
            if (c.unicode() < 0x20)
                json += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                json += c;
        }
    }
    json += u'"';
}

} // namespace

// Written as text directly: a set statement's rows go through here once per run, and building
// a QJsonObject per row cost more than the statement's own trip to the server.
QString RigheDaJson(const QString &tabella, const QStringList &colonne, const QString &alias)
{
    // The server's types of the company's columns (as the schema makes them); a column of
    // another kind keeps the table's row type.
    const auto tipo = [](const Colonna &c) -> QString {
        switch (c.tipo) {
        case TipoColonna::Testo:
        case TipoColonna::Memo:
        case TipoColonna::Byte:
        case TipoColonna::Intero:
        case TipoColonna::Lungo:
        case TipoColonna::Doppio:
            return DialettoPostgres::tipoPostgres(c);
        default:
            return {};
        }
    };
    const Tabella *t = Schema::programma().tabella(tabella);
    QStringList tipi;
    for (const QString &c : colonne) {
        const Colonna *col = t ? t->colonna(c) : nullptr;
        const QString x = col ? tipo(*col) : QString();
        // One column without a usable type, or an unknown table, switches the whole list to the
        // table's row type, because json_to_recordset needs a type for each column it declares.
        if (x.isEmpty())
            return QStringLiteral("json_populate_recordset(NULL::\"%1\", ?) AS %2").arg(tabella, alias);
        tipi << QStringLiteral("\"%1\" %2").arg(c, x);
    }
    return QStringLiteral("json_to_recordset(?) AS %1(%2)").arg(alias, tipi.join(QStringLiteral(", ")));
}

QString RigheJson(DatabaseAzienda &db, const QStringList &colonne, const QList<QVariantList> &righe)
{
    const DialettoSql &d = db.dialetto();
    QStringList chiavi;
    for (const auto &c : colonne) {
        // The dialect returns a quoted identifier, while JSON needs the bare name: the outer
        // quotes go and doubled inner ones become single, so "a""b" gives a"b before the JSON
        // escaping.
        const QString fisico = d.sql(DialettoSql::id(c));
        QString chiave;
        aggiungiTestoJson(chiave,
                          fisico.mid(1, fisico.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\"")));
        chiavi << chiave + u':';
    }
    QString json;
    json.reserve(righe.size() * colonne.size() * 16 + 2);
    json += u'[';
    for (qsizetype r = 0; r < righe.size(); ++r) {
        const QVariantList &riga = righe.at(r);
        if (r > 0)
            json += u',';
        json += u'{';
        // A row shorter than the column list leaves its last keys out, which the server reads as
        // NULL; surplus values are ignored.
        for (int i = 0; i < chiavi.size() && i < riga.size(); ++i) {
            if (i > 0)
                json += u',';
            json += chiavi.at(i);
            const QVariant v = d.valorePerDb(riga.at(i));
            if (v.isNull()) {
                json += QLatin1String("null");
            } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
                // The shortest text that reads back as the same double is used. JSON has no NaN or
                // infinity, so those become null.
                const double n = v.toDouble();
                if (std::isfinite(n))
                    json += QString::number(n, 'g', QLocale::FloatingPointShortest);
                else
                    json += QLatin1String("null");
            } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::UInt
                       || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::ULongLong) {
                json += QString::number(v.toLongLong());
            } else {
                // Other types travel as JSON strings, which the server converts to the column's
                // type.
                aggiungiTestoJson(json, v.toString());
            }
        }
        json += u'}';
    }
    json += u']';
    return json;
}

QString AggiornamentoInBlocco(const QString &tabella, const QStringList &chiavi, const QStringList &colonne)
{
    QStringList insieme, dove;
    for (const auto &c : colonne)
        insieme << QStringLiteral("\"%1\" = v.\"%1\"").arg(c);
    // Keys carry the table name because `v` has columns of the same names. A Null key matches no
    // row, and `chiavi` must not be empty or the WHERE would have no condition. Each key should
    // occur once in the rows, since PostgreSQL applies only one of several matches.
    for (const auto &c : chiavi)
        dove << QStringLiteral("\"%1\".\"%2\" = v.\"%2\"").arg(tabella, c);
    return QStringLiteral("UPDATE \"%1\" SET %2 FROM json_populate_recordset(NULL::\"%1\", ?) AS v WHERE %3")
        .arg(tabella, insieme.join(QStringLiteral(", ")), dove.join(QStringLiteral(" AND ")));
}
