#include "core/db/DialettoSql.h"
#include "core/LibreriaCrypto.h"

#include "core/Valuta.h"

#include "core/db/CopiaPostgres.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/ErroriPostgres.h"
#include "core/db/FunzioniSqlite.h"
#include "core/db/IstruzionePostgres.h"
#include "core/db/Query.h"
#include "core/db/TrigrammiOrdinati.h"
#include "core/db/ProtezioneDb.h"

#include <QCryptographicHash>
#include <QHash>
#include <QMessageAuthenticationCode>

#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

std::unique_ptr<DialettoSql> DialettoSql::crea(MotoreDb motore)
{
    if (motore == MotoreDb::Postgres)
        return std::make_unique<DialettoPostgres>();
    return std::make_unique<DialettoSqlite>();
}

QString DialettoSql::id(const QString &nome)
{
    QString n = nome;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

QString DialettoSql::chiavePiegata(MotoreDb motore, const QString &espr)
{
    return motore == MotoreDb::Postgres ? QStringLiteral("lower(CAST(%1 AS text))").arg(espr) : espr;
}

QString DialettoSql::nomeIndiceFisico(const QString &tabella, const QString &indice) const
{
    return tabella + QLatin1String("__") + indice;
}

QString DialettoSql::ddlIndice(const Tabella &t, const Indice &i) const
{
    QStringList cols;
    for (int k = 0; k < i.colonne.size(); ++k)
        cols << id(i.colonne.at(k))
                    + (k < i.discendente.size() && i.discendente.at(k) ? QStringLiteral(" DESC") : QString());
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(i.univoco ? QStringLiteral("UNIQUE ") : QString(),
             id(nomeIndiceFisico(t.nome, i.nome)),
             id(t.nome),
             cols.join(QStringLiteral(", ")));
}

QStringList DialettoSql::ddlEliminaTabella(const QString &tabella) const
{
    return {QStringLiteral("DROP TABLE ") + id(tabella)};
}

QString DialettoSql::upsert(const QString &tabella, const QStringList &colonne, const QStringList &chiavi) const
{
    QStringList nomi, segnaposti, aggiorna, chiaviQ;
    for (const auto &c : colonne) {
        nomi << id(c);
        segnaposti << QStringLiteral("?");
        if (!chiavi.contains(c, Qt::CaseInsensitive))
            aggiorna << id(c) + QStringLiteral(" = excluded.") + id(c);
    }
    for (const auto &k : chiavi)
        chiaviQ << id(k);
    QString s = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) ")
                    .arg(id(tabella),
                         nomi.join(QStringLiteral(", ")),
                         segnaposti.join(QStringLiteral(", ")),
                         chiaviQ.join(QStringLiteral(", ")));
    s += aggiorna.isEmpty() ? QStringLiteral("DO NOTHING")
                            : QStringLiteral("DO UPDATE SET ") + aggiorna.join(QStringLiteral(", "));
    return s;
}

QString DialettoSql::testoData(const QDateTime &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

namespace {

// The form every date is stored in ("yyyy-MM-dd HH:mm:ss" or "yyyy-MM-dd") read digit by digit:
// the general date parser costs more than the rest of reading a row.
bool partiNelFormatoDelDb(const QString &s, QDate &d, QTime &t)
{
    if (s.size() != 19 && s.size() != 10)
        return false;
    const auto numero = [&s](qsizetype da, qsizetype cifre, int &v) {
        v = 0;
        for (qsizetype i = da; i < da + cifre; ++i) {
            const char16_t c = s.at(i).unicode();
            if (c < u'0' || c > u'9')
                return false;
            v = v * 10 + (c - u'0');
        }
        return true;
    };
    int a = 0, m = 0, g = 0, h = 0, mi = 0, se = 0;
    if (s.at(4) != u'-' || s.at(7) != u'-' || !numero(0, 4, a) || !numero(5, 2, m) || !numero(8, 2, g))
        return false;
    if (s.size() == 19
        && (s.at(10) != u' ' || s.at(13) != u':' || s.at(16) != u':' || !numero(11, 2, h) || !numero(14, 2, mi)
            || !numero(17, 2, se)))
        return false;
    d = QDate(a, m, g);
    t = QTime(h, mi, se);
    return d.isValid() && t.isValid();
}

QDateTime dataNelFormatoDelDb(const QString &s)
{
    QDate d;
    QTime t;
    return partiNelFormatoDelDb(s, d, t) ? QDateTime(d, t) : QDateTime();
}

} // namespace

QDateTime DialettoSql::dataDaDb(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        return QDateTime(d.date(), d.time());
    }
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    default:
        break;
    }
    QString s = v.toString().trimmed();
    if (s.isEmpty())
        return {};
    s.replace(QLatin1Char('T'), QLatin1Char(' '));
    if (const QDateTime d = dataNelFormatoDelDb(s); d.isValid())
        return d;
    for (const char *f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime d = QDateTime::fromString(s.left(qsizetype(qstrlen(f))), QLatin1String(f));
        if (d.isValid())
            return d;
    }
    return {};
}

QDate DialettoSql::giornoDaDb(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.typeId() == QMetaType::QString) {
        QString s = v.toString().trimmed();
        s.replace(QLatin1Char('T'), QLatin1Char(' '));
        QDate d;
        QTime t;
        if (partiNelFormatoDelDb(s, d, t))
            return d;
    }
    return dataDaDb(v).date();
}

namespace {

// "yyyy-MM-dd HH:mm:ss" written digit by digit: a date's format string is parsed again at every
// value, which cost more than the rest of a ledger row's binding.
QString testoGiornoOra(const QDate &d, const QTime &t)
{
    int anno = 0, mese = 0, giorno = 0;
    d.getDate(&anno, &mese, &giorno);
    if (anno < 1 || anno > 9999)
        return d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + t.toString(QStringLiteral("HH:mm:ss"));
    char16_t c[19];
    const auto due = [&c](int i, int v) {
        c[i] = char16_t(u'0' + v / 10);
        c[i + 1] = char16_t(u'0' + v % 10);
    };
    due(0, anno / 100);
    due(2, anno % 100);
    c[4] = c[7] = u'-';
    due(5, mese);
    due(8, giorno);
    c[10] = u' ';
    due(11, t.hour());
    c[13] = c[16] = u':';
    due(14, t.minute());
    due(17, t.second());
    return QString(reinterpret_cast<const QChar *>(c), 19);
}

} // namespace

QVariant DialettoSql::valorePerDb(const QVariant &v) const
{
    if (!v.isValid())
        return QVariant(QMetaType::fromType<QString>());
    if (v.isNull())
        return v;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    // Written from the date and time fields: a local QDateTime would ask the C library for the
    // time zone at every value bound (a file check each time).
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        if (!d.isValid())
            return testoData(QDateTime());
        return testoGiornoOra(d, QTime(0, 0));
    }
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        if (!d.isValid())
            return testoData(d);
        return testoGiornoOra(d.date(), d.time());
    }
    default:
        break;
    }
    if (v.userType() == qMetaTypeId<Valuta>())
        return v.value<Valuta>().perDb();
    return v;
}

QString DialettoSql::riallineaContatore(const QString &, const QString &) const
{
    return {};
}

QString DialettoSql::predefinitoSql(const Colonna &c) const
{
    if (c.tipo == TipoColonna::SiNo && c.predefinito.isNull())
        return QStringLiteral(" DEFAULT 0");
    if (c.predefinito.isNull())
        return {};
    if (c.predefinito.typeId() == QMetaType::QString) {
        if (c.predefinito.toString() == QLatin1String("ORA") && c.tipo == TipoColonna::DataOra)
            return QStringLiteral(" DEFAULT (") + oraCorrente() + QLatin1Char(')');
        QString t = c.predefinito.toString();
        t.replace(QLatin1Char('\''), QLatin1String("''"));
        return QStringLiteral(" DEFAULT '") + t + QLatin1Char('\'');
    }
    if (c.tipo == TipoColonna::Valuta)
        return QStringLiteral(" DEFAULT ") + QString::number(Valuta::daDouble(c.predefinito.toDouble()).grezzo());
    return QStringLiteral(" DEFAULT ") + c.predefinito.toString();
}

// ---------------------------------------------------------------- SQLite

QString DialettoSqlite::tipoDichiarato(const Colonna &c)
{
    // Declared types carry the program's column type back through the catalog; each keeps the
    // storage affinity the values need (text stays text, currency stays integer).
    switch (c.tipo) {
    case TipoColonna::Testo:
        return QStringLiteral("VARCHAR(%1) COLLATE %2").arg(c.dimensione).arg(FunzioniSqlite::Collazione);
    case TipoColonna::Memo:
        return QStringLiteral("LONGTEXT COLLATE ") + FunzioniSqlite::Collazione;
    case TipoColonna::Byte:
        return QStringLiteral("TINYINT");
    case TipoColonna::Intero:
        return QStringLiteral("SMALLINT");
    case TipoColonna::Lungo:
        return QStringLiteral("INTEGER");
    case TipoColonna::Singolo:
        return QStringLiteral("FLOAT");
    case TipoColonna::Doppio:
        return QStringLiteral("DOUBLE");
    case TipoColonna::Valuta:
        return QStringLiteral("CURRENCY");
    case TipoColonna::DataOra:
        return QStringLiteral("DATETIME");
    case TipoColonna::SiNo:
        return QStringLiteral("BOOLEAN");
    case TipoColonna::Contatore:
        return QStringLiteral("COUNTER");
    case TipoColonna::Binario:
        return QStringLiteral("BLOB");
    }
    return QStringLiteral("TEXT");
}

namespace {

bool contatoreComeRowid(const Tabella &t, const Colonna &c)
{
    const Indice *pk = t.chiavePrimaria();
    return c.tipo == TipoColonna::Contatore && pk && pk->colonne.size() == 1
           && pk->colonne.first().compare(c.nome, Qt::CaseInsensitive) == 0;
}

} // namespace

QStringList DialettoSqlite::ddlTabella(const Tabella &t) const
{
    QStringList defs;
    bool pkInLinea = false;
    for (const auto &c : t.colonne) {
        if (contatoreComeRowid(t, c)) {
            defs << id(c.nome) + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
            pkInLinea = true;
            continue;
        }
        QString d = id(c.nome) + QLatin1Char(' ') + tipoDichiarato(c);
        if (c.obbligatoria || c.tipo == TipoColonna::SiNo)
            d += QStringLiteral(" NOT NULL");
        d += predefinitoSql(c);
        defs << d;
    }
    const Indice *pk = t.chiavePrimaria();
    if (pk && !pkInLinea) {
        QStringList cols;
        for (const auto &c : pk->colonne)
            cols << id(c);
        defs << QStringLiteral("CONSTRAINT %1 PRIMARY KEY (%2)")
                    .arg(id(nomeIndiceFisico(t.nome, pk->nome)), cols.join(QStringLiteral(", ")));
    }
    QStringList out{QStringLiteral("CREATE TABLE %1 (%2)").arg(id(t.nome), defs.join(QStringLiteral(", ")))};
    for (const auto &i : t.indici)
        if (!i.primario)
            out << ddlIndice(t, i);
    for (const auto &c : t.colonne)
        if (c.tipo == TipoColonna::Contatore && !contatoreComeRowid(t, c))
            out << QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 WHEN NEW.%3 IS NULL BEGIN "
                                  "UPDATE %2 SET %3 = (SELECT IFNULL(MAX(%3), 0) + 1 FROM %2) "
                                  "WHERE rowid = NEW.rowid; END")
                       .arg(id(t.nome + QStringLiteral("__") + c.nome + QStringLiteral("__contatore")),
                            id(t.nome),
                            id(c.nome));
    for (const IndiceTrigrammi *tri : IndiciTrigrammi::dellaTabella(t.nome))
        out << ddlTrigrammi(*tri);
    out << ddlMarca(t);
    return out;
}

namespace {

// Document rows live in the stock ledger under their header's number and series, the header's
// table told by the row's type letter: a row changed by a writer that does not hold the header
// changes the header's stamp, the record its window checks.
const QString TabellaRigheDocumenti = QStringLiteral("Movimenti Magazzino");
const QList<std::pair<QString, QString>> &testateDocumenti()
{
    static const QList<std::pair<QString, QString>> t = {{QStringLiteral("F"), QStringLiteral("Fatture")},
                                                         {QStringLiteral("D"), QStringLiteral("Documenti di trasporto")},
                                                         {QStringLiteral("O"), QStringLiteral("Ordini a Fornitori")},
                                                         {QStringLiteral("I"), QStringLiteral("Impegni da Clienti")},
                                                         {QStringLiteral("P"), QStringLiteral("Preventivi")}};
    return t;
}

bool righeDocumenti(const Tabella &t)
{
    return t.nome.compare(TabellaRigheDocumenti, Qt::CaseInsensitive) == 0;
}

// The header's own condition (its table, the row's letter): unless it is stamped by no window
// already or by the one this transaction writes for; `propria` tests the latter on the header.
QString marcaTestata(const QString &testata, const QString &lettera, const QString &propria)
{
    return QStringLiteral("UPDATE %1 SET \"hWnd\" = 0, \"ClientName\" = '' WHERE OLD.\"Tipo documento\" = '%2' AND "
                          "\"Numero\" = OLD.\"Numero\" AND \"Serie\" = TRIM(COALESCE(OLD.\"Serie\", '')) AND NOT "
                          "(COALESCE(\"hWnd\", 0) = 0 AND COALESCE(\"ClientName\", '') = '') AND NOT %3;")
        .arg(DialettoSql::id(testata), lettera, propria);
}

} // namespace

QStringList DialettoSqlite::ddlMarca(const Tabella &t) const
{
    if (!marcata(t))
        return {};
    // A row already stamped by no window (0 and the empty text) needs no second write.
    QStringList out{QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(id(nomeTriggerMarca(t.nome))),
                    QStringLiteral(
                        "CREATE TRIGGER %1 AFTER UPDATE ON %2 FOR EACH ROW WHEN NEW.\"hWnd\" IS OLD.\"hWnd\" AND "
                        "NEW.\"ClientName\" IS OLD.\"ClientName\" AND NOT (IFNULL(NEW.\"hWnd\", 0) = 0 AND "
                        "IFNULL(NEW.\"ClientName\", '') = '') AND corvella_marca_propria(NEW.\"hWnd\", "
                        "NEW.\"ClientName\") = 0 BEGIN UPDATE %2 SET \"hWnd\" = 0, \"ClientName\" = '' WHERE "
                        "rowid = NEW.rowid; END")
                        .arg(id(nomeTriggerMarca(t.nome)), id(t.nome))};
    if (righeDocumenti(t)) {
        QString corpo;
        for (const auto &[lettera, testata] : testateDocumenti())
            corpo += marcaTestata(testata, lettera, QStringLiteral("corvella_marca_propria(\"hWnd\", \"ClientName\")"))
                     + u' ';
        for (const char *evento : {"UPDATE", "DELETE"}) {
            const QString nome = nomeTriggerMarca(t.nome) + QStringLiteral("_testata_") + QLatin1String(evento);
            out << QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(id(nome))
                << QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 FOR EACH ROW BEGIN %4 END")
                       .arg(id(nome), QLatin1String(evento), id(t.nome), corpo);
        }
    }
    return out;
}

bool DialettoSqlite::haMarca(const QSqlDatabase &db, const Tabella &t) const
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND name IN (?, ?, ?)"));
    q.addBindValue(nomeTriggerMarca(t.nome));
    q.addBindValue(righeDocumenti(t) ? nomeTriggerMarca(t.nome) + QStringLiteral("_testata_UPDATE") : QString());
    q.addBindValue(righeDocumenti(t) ? nomeTriggerMarca(t.nome) + QStringLiteral("_testata_DELETE") : QString());
    return q.exec() && q.next() && q.value(0).toInt() == (righeDocumenti(t) ? 3 : 1);
}

bool DialettoSql::marcata(const Tabella &t)
{
    if (!t.colonna(QStringLiteral("hWnd")) || !t.colonna(QStringLiteral("ClientName")))
        return false;
    // Work rows kept apart by the workstation's name: the name is their key, not a stamp.
    for (const auto &i : t.indici)
        for (const auto &c : i.colonne)
            if (c.compare(QLatin1String("ClientName"), Qt::CaseInsensitive) == 0)
                return false;
    return true;
}

QString DialettoSql::nomeTriggerMarca(const QString &tabella)
{
    return tabella + QStringLiteral("__marca");
}

QStringList DialettoSqlite::ddlAggiungiColonna(const Tabella &t, const Colonna &c) const
{
    Colonna copia = c;
    if (copia.tipo == TipoColonna::Contatore)
        copia.tipo = TipoColonna::Lungo; // SQLite cannot add an auto-number to a live table
    QString d = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(id(t.nome), id(c.nome), tipoDichiarato(copia));
    // SQLite refuses NOT NULL without a default on ALTER, and old rows have no value to give,
    // so the column is added nullable unless it has a default.
    QString pred = predefinitoSql(copia);
    if ((copia.obbligatoria || copia.tipo == TipoColonna::SiNo) && !pred.isEmpty())
        d += QStringLiteral(" NOT NULL");
    d += pred;
    return {d};
}

QString DialettoSqlite::oraCorrente() const
{
    return QStringLiteral("datetime('now', 'localtime')");
}
QString DialettoSqlite::anno(const QString &e) const
{
    return QStringLiteral("CAST(strftime('%Y', %1) AS INTEGER)").arg(e);
}
QString DialettoSqlite::mese(const QString &e) const
{
    return QStringLiteral("CAST(strftime('%m', %1) AS INTEGER)").arg(e);
}
QString DialettoSqlite::giorno(const QString &e) const
{
    return QStringLiteral("CAST(strftime('%d', %1) AS INTEGER)").arg(e);
}
QString DialettoSqlite::soloData(const QString &e) const
{
    return QStringLiteral("(date(%1) || ' 00:00:00')").arg(e);
}

QVariant DialettoSqlite::valorePerDb(const QVariant &v) const
{
    return DialettoSql::valorePerDb(v);
}

ErroreDb DialettoSqlite::errore(const QSqlError &e) const
{
    if (e.type() == QSqlError::NoError)
        return {};
    const QString testo = e.text();
    // The primary result code: the low byte of an extended one.
    const int esteso = e.nativeErrorCode().toInt();
    const int codice = esteso & 0xff;
    constexpr int ScritturaSenzaSpazio = 10 | (13 << 8); // an I/O error for want of space
    const QString db = e.databaseText().toLower();
    int n = ErroreDb::ErroreGenerico;
    if (codice == 5 || codice == 6 || db.contains(QLatin1String("database is locked")))
        n = ErroreDb::TabellaBloccata;
    else if (codice == 13 || esteso == ScritturaSenzaSpazio || db.contains(QLatin1String("disk is full")))
        n = ErroreDb::DiscoPieno;
    else if (codice == 11 || db.contains(QLatin1String("malformed")))
        n = ErroreDb::ArchivioDanneggiato;
    else if (codice == 26 || db.contains(QLatin1String("not a database")))
        n = ErroreDb::FormatoNonRiconosciuto;
    else if (codice == 14)
        n = ErroreDb::FileNonTrovato;
    else if (codice == 8 || codice == 3)
        n = ErroreDb::BloccatoDaAltroUtente;
    else if (db.contains(QLatin1String("unique constraint")) || db.contains(QLatin1String("is not unique")))
        n = ErroreDb::ChiaveDuplicata;
    else if (db.contains(QLatin1String("no such table")))
        n = ErroreDb::TabellaInesistente;
    return {n, testo};
}

QStringList DialettoSqlite::tabelle(const QSqlDatabase &db) const
{
    QStringList l;
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE "
                          "'\\' ORDER BY name"));
    while (q.next())
        if (!IndiciTrigrammi::eOggettoTrigrammi(q.value(0).toString()))
            l << Schema::programma().nomeDichiarato(q.value(0).toString());
    return l;
}

QList<InfoColonna> DialettoSqlite::colonne(const QSqlDatabase &db, const QString &tabella) const
{
    QList<InfoColonna> out;
    QSqlQuery sqlTab(db);
    sqlTab.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
    sqlTab.addBindValue(tabella);
    sqlTab.exec();
    const bool autoinc = sqlTab.next()
                         && sqlTab.value(0).toString().contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(id(tabella)));
    while (q.next()) {
        InfoColonna c;
        c.nome = q.value(1).toString();
        const QString tipo = q.value(2).toString().toUpper();
        c.obbligatoria = q.value(3).toInt() != 0;
        c.predefinito = q.value(4).toString();
        const bool pk = q.value(5).toInt() != 0;
        if (tipo.startsWith(QLatin1String("VARCHAR"))) {
            c.tipo = TipoColonna::Testo;
            const auto a = tipo.indexOf(QLatin1Char('(')), b = tipo.indexOf(QLatin1Char(')'));
            c.dimensione = a > 0 && b > a ? tipo.mid(a + 1, b - a - 1).toInt() : 255;
        } else if (tipo.startsWith(QLatin1String("LONGTEXT")) || tipo.startsWith(QLatin1String("TEXT"))) {
            c.tipo = TipoColonna::Memo;
        } else if (tipo == QLatin1String("TINYINT")) {
            c.tipo = TipoColonna::Byte;
        } else if (tipo == QLatin1String("SMALLINT")) {
            c.tipo = TipoColonna::Intero;
        } else if (tipo == QLatin1String("INTEGER")) {
            c.tipo = (pk && autoinc) ? TipoColonna::Contatore : TipoColonna::Lungo;
        } else if (tipo == QLatin1String("FLOAT")) {
            c.tipo = TipoColonna::Singolo;
        } else if (tipo == QLatin1String("DOUBLE") || tipo == QLatin1String("REAL")) {
            c.tipo = TipoColonna::Doppio;
        } else if (tipo == QLatin1String("CURRENCY")) {
            c.tipo = TipoColonna::Valuta;
        } else if (tipo == QLatin1String("DATETIME")) {
            c.tipo = TipoColonna::DataOra;
        } else if (tipo == QLatin1String("BOOLEAN")) {
            c.tipo = TipoColonna::SiNo;
        } else if (tipo == QLatin1String("COUNTER")) {
            c.tipo = TipoColonna::Contatore;
        } else if (tipo == QLatin1String("BLOB")) {
            c.tipo = TipoColonna::Binario;
        } else {
            c.tipo = TipoColonna::Memo;
        }
        out << c;
    }
    return out;
}

QList<InfoIndice> DialettoSqlite::indici(const QSqlDatabase &db, const QString &tabella) const
{
    QList<InfoIndice> out;
    const Tabella *dich = Schema::programma().tabella(tabella);
    const QString prefisso = tabella + QLatin1String("__");
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA index_list(%1)").arg(id(tabella)));
    QList<InfoIndice> grezzi;
    QStringList origini;
    while (q.next()) {
        InfoIndice i;
        i.nome = q.value(1).toString();
        i.univoco = q.value(2).toInt() != 0;
        origini << q.value(3).toString();
        grezzi << i;
    }
    for (int k = 0; k < grezzi.size(); ++k) {
        InfoIndice i = grezzi.at(k);
        QSqlQuery c(db);
        c.exec(QStringLiteral("PRAGMA index_info(%1)").arg(id(i.nome)));
        while (c.next())
            i.colonne << c.value(2).toString();
        if (origini.at(k) == QLatin1String("pk")) {
            i.primario = true;
            i.nome = dich && dich->chiavePrimaria() ? dich->chiavePrimaria()->nome : QStringLiteral("PrimaryKey");
        } else if (i.nome.startsWith(prefisso, Qt::CaseInsensitive)) {
            i.nome = i.nome.mid(prefisso.size());
            if (dich && dich->indice(i.nome))
                i.nome = dich->indice(i.nome)->nome;
        }
        out << i;
    }
    // An auto-number primary key is the row id itself and has no index of its own.
    QSqlQuery ti(db);
    ti.exec(QStringLiteral("PRAGMA table_info(%1)").arg(id(tabella)));
    QStringList pkCols;
    while (ti.next())
        if (ti.value(5).toInt() != 0
            && ti.value(2).toString().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
            pkCols << ti.value(1).toString();
    bool haPk = false;
    for (const auto &i : out)
        haPk = haPk || i.primario;
    if (!haPk && pkCols.size() == 1)
        out << InfoIndice{dich && dich->chiavePrimaria() ? dich->chiavePrimaria()->nome : QStringLiteral("PrimaryKey"),
                          true,
                          true,
                          pkCols};
    return out;
}

QString DialettoSqlite::riallineaContatore(const QString &, const QString &) const
{
    return {}; // AUTOINCREMENT follows the highest row id by itself
}

bool DialettoSqlite::aggiornaConfrontoTesto(const QSqlDatabase &db, QString *errore) const
{
    // Older databases declare text columns NOCASE, which folds ASCII letters only. SQLite
    // cannot alter a column, but a collation is not part of the stored rows: the declarations
    // are rewritten in the catalog and every index is rebuilt in the new order, all in one
    // transaction.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND sql LIKE "
                               "'%COLLATE NOCASE%'"))
        || !q.next()) {
        *errore = q.lastError().text();
        return false;
    }
    if (q.value(0).toInt() == 0)
        return true;
    q.finish();
    auto fallito = [&](QSqlQuery &c) {
        *errore = c.lastError().text();
        QSqlQuery r(db);
        r.exec(QStringLiteral("ROLLBACK"));
        r.exec(QStringLiteral("PRAGMA writable_schema=RESET"));
        return false;
    };
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return fallito(q);
    if (!q.exec(QStringLiteral("PRAGMA schema_version")) || !q.next())
        return fallito(q);
    const qint64 versione = q.value(0).toLongLong();
    q.finish();
    const QStringList passi = {
        QStringLiteral("PRAGMA writable_schema=ON"),
        QStringLiteral("UPDATE sqlite_master SET sql = replace(sql, 'COLLATE NOCASE', 'COLLATE %1') "
                       "WHERE type = 'table' AND sql LIKE '%COLLATE NOCASE%'")
            .arg(FunzioniSqlite::Collazione),
        QStringLiteral("PRAGMA schema_version=%1").arg(versione + 1),
        QStringLiteral("PRAGMA writable_schema=RESET"),
        QStringLiteral("REINDEX"),
        QStringLiteral("COMMIT"),
    };
    for (const QString &passo : passi)
        if (!q.exec(passo))
            return fallito(q);
    return true;
}

namespace {

// The row numbers of a block an ordered index can give out.
constexpr qint64 PostiBlocco = qint64(1) << FunzioniSqlite::BitsPosto;

} // namespace

QStringList DialettoSqlite::ddlTrigrammi(const IndiceTrigrammi &i) const
{
    const QString ordine = TrigrammiOrdinati::colonna(i);
    // The FTS table shares the rowids of its table; the triggers keep it in step. An ordered
    // index numbers its rows by its order column instead (the first free number of the text's
    // block, kept in the table of places), so that its matches come in that order.
    const QString fts = id(i.nomeFisico());
    const QString t = id(i.tabella);
    const QString pt = id(TrigrammiOrdinati::nomePosti(i));
    QStringList colonne;
    for (const QString &c : i.colonne)
        colonne << id(c);
    if (!ordine.isEmpty() && !i.colonne.contains(ordine))
        colonne << id(ordine);
    QString inserisci = QStringLiteral("INSERT INTO %1 (rowid, \"testo\") VALUES (new.rowid, %2);")
                            .arg(fts, i.espressione(QStringLiteral("new.")));
    QString elimina = QStringLiteral("DELETE FROM %1 WHERE rowid = old.rowid;").arg(fts);
    if (!ordine.isEmpty()) {
        const QString ultimo = QString::number(PostiBlocco - 1);
        inserisci
            = QStringLiteral(
                  "INSERT INTO %1 (\"riga\", \"posto\") SELECT new.rowid, CASE WHEN m IS NULL THEN b "
                  "WHEN m < b + %2 THEN m + 1 ELSE (SELECT MIN(x.\"posto\") + 1 FROM %1 AS x WHERE x.\"posto\" >= b "
                  "AND x.\"posto\" < b + %2 AND NOT EXISTS (SELECT 1 FROM %1 AS y WHERE y.\"posto\" = x.\"posto\" + "
                  "1)) "
                  "END FROM (SELECT b, (SELECT MAX(\"posto\") FROM %1 WHERE \"posto\" BETWEEN b AND b + %2) AS m "
                  "FROM (SELECT trigrammi_ordine(new.%3) AS b)); "
                  "INSERT INTO %4 (rowid, \"testo\") SELECT \"posto\", %5 FROM %1 WHERE \"riga\" = new.rowid;")
                  .arg(pt, ultimo, id(ordine), fts, i.espressione(QStringLiteral("new.")));
        elimina = QStringLiteral("DELETE FROM %1 WHERE rowid = (SELECT \"posto\" FROM %2 WHERE \"riga\" = old.rowid); "
                                 "DELETE FROM %2 WHERE \"riga\" = old.rowid;")
                      .arg(fts, pt);
    }
    // Rebuilt whole: an index of an older layout may stand under the same names.
    QStringList out;
    for (const char *suffisso : {"_ins", "_del", "_upd"})
        out << QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(id(i.nomeFisico() + QLatin1String(suffisso)));
    out << QStringLiteral("DROP TABLE IF EXISTS %1").arg(fts) << QStringLiteral("DROP TABLE IF EXISTS %1").arg(pt);
    out << QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(\"testo\", tokenize = 'trigram')").arg(fts);
    if (!ordine.isEmpty())
        out << QStringLiteral("CREATE TABLE %1 (\"riga\" INTEGER PRIMARY KEY, \"posto\" INTEGER NOT NULL UNIQUE)")
                   .arg(pt);
    out << QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN %3 END")
               .arg(id(i.nomeFisico() + QStringLiteral("_ins")), t, inserisci)
        << QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN %3 END")
               .arg(id(i.nomeFisico() + QStringLiteral("_del")), t, elimina)
        << QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 BEGIN %4 %5 END")
               .arg(id(i.nomeFisico() + QStringLiteral("_upd")),
                    colonne.join(QStringLiteral(", ")),
                    t,
                    elimina,
                    inserisci);
    return out;
}

bool DialettoSqlite::haTrigrammi(const QSqlDatabase &db, const IndiceTrigrammi &i) const
{
    const QString ordine = TrigrammiOrdinati::colonna(i);
    QSqlQuery q(db);
    // The insert trigger writes the indexed text: one of another text is made anew.
    q.prepare(QStringLiteral("SELECT COUNT(*) + (SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND name = "
                             "? AND instr(sql, ?) > 0) FROM sqlite_master WHERE name IN (?, ?, ?, ?, ?)"));
    q.addBindValue(i.nomeFisico() + QStringLiteral("_ins"));
    q.addBindValue(i.espressione(QStringLiteral("new.")));
    for (const char *suffisso : {"", "_ins", "_del", "_upd"})
        q.addBindValue(i.nomeFisico() + QLatin1String(suffisso));
    q.addBindValue(ordine.isEmpty() ? i.nomeFisico() : TrigrammiOrdinati::nomePosti(i));
    return q.exec() && q.next() && q.value(0).toInt() == (ordine.isEmpty() ? 5 : 6);
}

QStringList DialettoSqlite::riempiTrigrammi(const IndiceTrigrammi &i) const
{
    const QString ordine = TrigrammiOrdinati::colonna(i);
    const QString fts = id(i.nomeFisico());
    const QString t = id(i.tabella);
    if (ordine.isEmpty())
        return {QStringLiteral("DELETE FROM %1").arg(fts),
                QStringLiteral("INSERT INTO %1 (rowid, \"testo\") SELECT rowid, %2 FROM %3")
                    .arg(fts, i.espressione(QString()), t)};
    const QString pt = id(TrigrammiOrdinati::nomePosti(i));
    return {QStringLiteral("DELETE FROM %1").arg(fts),
            QStringLiteral("DELETE FROM %1").arg(pt),
            QStringLiteral("INSERT INTO %1 (\"riga\", \"posto\") SELECT r, b + ROW_NUMBER() OVER (PARTITION BY b "
                           "ORDER BY r) - 1 FROM (SELECT rowid AS r, trigrammi_ordine(%2) AS b FROM %3)")
                .arg(pt, id(ordine), t),
            QStringLiteral(
                "INSERT INTO %1 (rowid, \"testo\") SELECT p.\"posto\", %2 FROM %3 AS p JOIN %4 ON %4.rowid = "
                "p.\"riga\"")
                .arg(fts, i.espressione(t + QLatin1Char('.')), pt, t)};
}

QString DialettoSqlite::filtroTrigrammi(const IndiceTrigrammi &i) const
{
    const QString ordine = TrigrammiOrdinati::colonna(i);
    if (!ordine.isEmpty())
        return QStringLiteral("%1.rowid IN (SELECT \"riga\" FROM %2 WHERE \"posto\" IN (SELECT rowid FROM %3 WHERE %3 "
                              "MATCH trigrammi_fts(?)))")
            .arg(id(i.tabella), id(TrigrammiOrdinati::nomePosti(i)), id(i.nomeFisico()));
    return QStringLiteral("%1.rowid IN (SELECT rowid FROM %2 WHERE %2 MATCH trigrammi_fts(?))")
        .arg(id(i.tabella), id(i.nomeFisico()));
}

QStringList DialettoSqlite::togliTrigrammi(const QSqlDatabase &db, const QString &nomeFisico) const
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT type, name FROM sqlite_master WHERE name IN (?, ?, ?, ?) AND type IN ('table', "
                             "'trigger') ORDER BY type DESC"));
    for (const char *suffisso : {"", "_ins", "_del", "_upd"})
        q.addBindValue(nomeFisico + QLatin1String(suffisso));
    QStringList out;
    if (!q.exec())
        return out;
    // Triggers first: they name the table.
    while (q.next())
        out << (q.value(0).toString() == QLatin1String("trigger") ? QStringLiteral("DROP TRIGGER %1")
                                                                  : QStringLiteral("DROP TABLE %1"))
                   .arg(id(q.value(1).toString()));
    return out;
}

// ---------------------------------------------------------------- PostgreSQL

QString DialettoPostgres::nomeFisico(const QString &nome)
{
    const QString basso = nome.toLower();
    QByteArray utf8 = basso.toUtf8();
    if (utf8.size() <= 63)
        return basso;
    const QByteArray impronta = QCryptographicHash::hash(utf8, QCryptographicHash::Sha1).toHex().left(8);
    // Cut on a character boundary under 54 bytes, then the fingerprint of the whole name.
    QString testa;
    for (const QChar c : basso) {
        if ((testa + c).toUtf8().size() > 54)
            break;
        testa += c;
    }
    return testa + QLatin1Char('_') + QString::fromLatin1(impronta);
}

namespace {

// Quoted names folded as the server stores them; string literals left as they stand.
QString riscriviPerPostgres(const QString &testo)
{
    QString out;
    out.reserve(testo.size());
    qsizetype i = 0;
    const qsizetype n = testo.size();
    while (i < n) {
        const QChar c = testo.at(i);
        if (c == QLatin1Char('\'')) {
            // A string literal is copied as it stands.
            const qsizetype inizio = i++;
            while (i < n) {
                if (testo.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < n && testo.at(i + 1) == QLatin1Char('\'')) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            out += testo.mid(inizio, i - inizio);
        } else if (c == QLatin1Char('"')) {
            QString nome;
            ++i;
            while (i < n) {
                if (testo.at(i) == QLatin1Char('"')) {
                    if (i + 1 < n && testo.at(i + 1) == QLatin1Char('"')) {
                        nome += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                nome += testo.at(i++);
            }
            out += DialettoSql::id(DialettoPostgres::nomeFisico(nome));
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

} // namespace

QString DialettoPostgres::sql(const QString &testo) const
{
    // A save sends the same few texts again and again (each row's statement, a COPY's header):
    // each is rewritten once. Bounded, for texts that carry lists of values.
    thread_local QHash<QString, QString> fatti;
    if (const auto it = fatti.constFind(testo); it != fatti.constEnd())
        return *it;
    if (fatti.size() >= 512)
        fatti.clear();
    return fatti.insert(testo, riscriviPerPostgres(testo)).value();
}

QString DialettoPostgres::tipoPostgres(const Colonna &c)
{
    switch (c.tipo) {
    case TipoColonna::Testo:
    case TipoColonna::Memo:
        return QStringLiteral("citext");
    case TipoColonna::Byte:
    case TipoColonna::Intero:
        return QStringLiteral("smallint");
    case TipoColonna::Lungo:
        return QStringLiteral("integer");
    case TipoColonna::Singolo:
        return QStringLiteral("real");
    case TipoColonna::Doppio:
        return QStringLiteral("double precision");
    case TipoColonna::Valuta:
        return QStringLiteral("bigint");
    case TipoColonna::DataOra:
        return QStringLiteral("timestamp(0) without time zone");
    case TipoColonna::SiNo:
        return QStringLiteral("smallint");
    case TipoColonna::Contatore:
        return QStringLiteral("integer GENERATED BY DEFAULT AS IDENTITY");
    case TipoColonna::Binario:
        return QStringLiteral("bytea");
    }
    return QStringLiteral("citext");
}

QStringList DialettoPostgres::ddlTabella(const Tabella &t) const
{
    QStringList defs;
    for (const auto &c : t.colonne) {
        QString d = id(c.nome) + QLatin1Char(' ') + tipoPostgres(c);
        if (c.obbligatoria || c.tipo == TipoColonna::SiNo)
            d += QStringLiteral(" NOT NULL");
        if (c.tipo != TipoColonna::Contatore)
            d += predefinitoSql(c);
        defs << d;
    }
    if (const Indice *pk = t.chiavePrimaria()) {
        QStringList cols;
        for (const auto &c : pk->colonne)
            cols << id(c);
        defs << QStringLiteral("CONSTRAINT %1 PRIMARY KEY (%2)")
                    .arg(id(nomeIndiceFisico(t.nome, pk->nome)), cols.join(QStringLiteral(", ")));
    }
    QStringList out{
        sql(QStringLiteral("CREATE %1TABLE %2 (%3)%4")
                .arg(t.lavoro ? QStringLiteral("UNLOGGED ") : QString(),
                     id(t.nome),
                     defs.join(QStringLiteral(", ")),
                     t.riempimento > 0 ? QStringLiteral(" WITH (fillfactor = %1)").arg(t.riempimento) : QString()))};
    for (const auto &i : t.indici)
        if (!i.primario && tieneIndice(i))
            out << sql(ddlIndice(t, i));
    QStringList commenti;
    for (const auto &c : t.colonne)
        if (const QString n = notaTipo(c); !n.isEmpty())
            commenti << sql(QStringLiteral("COMMENT ON COLUMN %1.%2 IS '%3'").arg(id(t.nome), id(c.nome), n));
    if (!commenti.isEmpty())
        out << commenti.join(QStringLiteral("; ")); // one round trip
    for (const IndiceTrigrammi *tri : IndiciTrigrammi::dellaTabella(t.nome))
        out << ddlTrigrammi(*tri);
    out << ddlMarca(t);
    return out;
}

namespace {

// A row changed by a writer that is not the window whose stamp it carries: the stamp is cleared.
// Tested in this order, left to right: a batch's rows are mostly stamped by no window, and
// that costs one comparison of a number and one of a text with nothing; comparing the old and
// new workstation without case folds both texts, and the declared stamp is read last.
QString condizioneMarcaVariata()
{
    return QStringLiteral(
        "NOT (COALESCE(NEW.\"hWnd\", 0) = 0 AND COALESCE(NEW.\"ClientName\"::text, '') = '') AND NEW.\"hWnd\" IS NOT "
        "DISTINCT FROM OLD.\"hWnd\" AND NEW.\"ClientName\" IS NOT DISTINCT FROM OLD.\"ClientName\" AND "
        "COALESCE(current_setting('corvella.marca_propria', true), '') <> COALESCE(NEW.\"hWnd\", 0)::text || "
        "'|' || COALESCE(NEW.\"ClientName\"::text, '')");
}

} // namespace

QStringList DialettoPostgres::ddlMarca(const Tabella &t) const
{
    if (!marcata(t))
        return {};
    // One function for every table; the stamp this transaction declared its own is a setting
    // local to the transaction. The trigger's own condition keeps the function from being
    // called for every row a set statement changes: most rows are stamped by no window.
    QStringList
        out{sql(QStringLiteral(
                    "CREATE OR REPLACE FUNCTION corvella_marca_variata() RETURNS trigger LANGUAGE plpgsql AS $corpo$ "
                    "BEGIN IF %1 THEN NEW.\"hWnd\" := 0; NEW.\"ClientName\" := ''; END IF; RETURN NEW; END $corpo$")
                    .arg(condizioneMarcaVariata())),
            sql(QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(id(nomeTriggerMarca(t.nome)), id(t.nome))),
            sql(QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE ON %2 FOR EACH ROW WHEN (%3) EXECUTE FUNCTION "
                               "corvella_marca_variata()")
                    .arg(id(nomeTriggerMarca(t.nome)), id(t.nome), condizioneMarcaVariata()))};
    if (righeDocumenti(t)) {
        // Once per statement over the rows it changed or deleted, not once per row: a document's
        // rows are written and deleted in set statements.
        QString corpo;
        for (const auto &[lettera, testata] : testateDocumenti())
            corpo += QStringLiteral(
                         "UPDATE %1 SET \"hWnd\" = 0, \"ClientName\" = '' WHERE (\"Numero\", \"Serie\") IN (SELECT "
                         "o.\"Numero\", TRIM(COALESCE(o.\"Serie\", '')) FROM vecchie o WHERE o.\"Tipo documento\" = "
                         "'%2') AND NOT (COALESCE(\"hWnd\", 0) = 0 AND COALESCE(\"ClientName\", '') = '') AND NOT "
                         "COALESCE(current_setting('corvella.marca_propria', true), '') = COALESCE(\"hWnd\", 0)::text "
                         "|| '|' || COALESCE(\"ClientName\"::text, ''); ")
                         .arg(DialettoSql::id(testata), lettera);
        const QString nome = nomeTriggerMarca(t.nome) + QStringLiteral("_testata");
        const QString cancellazione = nome + QStringLiteral("_canc");
        out << sql(
            QStringLiteral("CREATE OR REPLACE FUNCTION corvella_marca_testata() RETURNS trigger LANGUAGE plpgsql "
                           "AS $corpo$ BEGIN %1RETURN NULL; END $corpo$")
                .arg(corpo))
            << sql(QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(id(nome), id(t.nome)))
            << sql(QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(id(cancellazione), id(t.nome)))
            // A trigger with a transition table takes one event.
            << sql(QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE ON %2 REFERENCING OLD TABLE AS vecchie FOR EACH "
                                  "STATEMENT EXECUTE FUNCTION corvella_marca_testata()")
                       .arg(id(nome), id(t.nome)))
            << sql(QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 REFERENCING OLD TABLE AS vecchie FOR EACH "
                                  "STATEMENT EXECUTE FUNCTION corvella_marca_testata()")
                       .arg(id(cancellazione), id(t.nome)));
    }
    return out;
}

bool DialettoPostgres::haMarca(const QSqlDatabase &db, const Tabella &t) const
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid JOIN pg_namespace "
                             "s ON s.oid = c.relnamespace WHERE s.nspname = current_schema() AND c.relname = ? AND "
                             "t.tgname = ? AND strpos(pg_get_triggerdef(t.oid), 'WHEN (((NOT ((COALESCE(new.') > 0"));
    // (A database of an older version has it without its condition, the function for every row,
    // or with the workstations compared first, for every row.)
    q.addBindValue(nomeFisico(t.nome));
    q.addBindValue(nomeFisico(nomeTriggerMarca(t.nome)));
    if (!q.exec() || !q.next() || q.value(0).toInt() != 1)
        return false;
    if (!righeDocumenti(t))
        return true;
    // Both header triggers, once per statement (a database of an older version has one, per row).
    QSqlQuery h(db);
    h.prepare(QStringLiteral("SELECT COUNT(*) FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid JOIN pg_namespace "
                             "s ON s.oid = c.relnamespace WHERE s.nspname = current_schema() AND c.relname = ? AND "
                             "t.tgname IN (?, ?) AND (t.tgtype & 1) = 0"));
    h.addBindValue(nomeFisico(t.nome));
    h.addBindValue(nomeFisico(nomeTriggerMarca(t.nome) + QStringLiteral("_testata")));
    h.addBindValue(nomeFisico(nomeTriggerMarca(t.nome) + QStringLiteral("_testata_canc")));
    return h.exec() && h.next() && h.value(0).toInt() == 2;
}

QString DialettoPostgres::notaTipo(const Colonna &c)
{
    // Types that share an engine type keep the program's own in the column's comment, so the
    // catalog gives it back (text width, yes/no, byte).
    switch (c.tipo) {
    case TipoColonna::Testo:
        return QStringLiteral("TEXT(%1)").arg(c.dimensione);
    case TipoColonna::SiNo:
        return QStringLiteral("YESNO");
    case TipoColonna::Byte:
        return QStringLiteral("BYTE");
    default:
        return {};
    }
}

QStringList DialettoPostgres::ddlAggiungiColonna(const Tabella &t, const Colonna &c) const
{
    QString d = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(id(t.nome), id(c.nome), tipoPostgres(c));
    const QString pred = c.tipo == TipoColonna::Contatore ? QString() : predefinitoSql(c);
    if ((c.obbligatoria || c.tipo == TipoColonna::SiNo) && !pred.isEmpty())
        d += QStringLiteral(" NOT NULL");
    d += pred;
    QStringList out{sql(d)};
    if (const QString n = notaTipo(c); !n.isEmpty())
        out << sql(QStringLiteral("COMMENT ON COLUMN %1.%2 IS '%3'").arg(id(t.nome), id(c.nome), n));
    return out;
}

QString DialettoPostgres::anno(const QString &e) const
{
    return QStringLiteral("CAST(EXTRACT(YEAR FROM %1) AS INTEGER)").arg(e);
}
QString DialettoPostgres::mese(const QString &e) const
{
    return QStringLiteral("CAST(EXTRACT(MONTH FROM %1) AS INTEGER)").arg(e);
}
QString DialettoPostgres::giorno(const QString &e) const
{
    return QStringLiteral("CAST(EXTRACT(DAY FROM %1) AS INTEGER)").arg(e);
}
QString DialettoPostgres::soloData(const QString &e) const
{
    return QStringLiteral("date_trunc('day', %1)").arg(e);
}

QVariant DialettoPostgres::valorePerDb(const QVariant &v) const
{
    return DialettoSql::valorePerDb(v);
}

ErroreDb DialettoPostgres::errore(const QSqlError &e) const
{
    if (e.type() == QSqlError::NoError)
        return {};
    const QString stato = e.nativeErrorCode();
    const QString testo = e.text();
    const QString basso = testo.toLower();
    int n = ErroreDb::ErroreGenerico;
    if (stato == QLatin1String("28P01") || stato == QLatin1String("28000")
        || basso.contains(QLatin1String("password authentication failed"))
        || basso.contains(QLatin1String("no password supplied")))
        n = ErroreDb::PasswordNonValida;
    else if (stato == QLatin1String("3D000")
             || (basso.contains(QLatin1String("database")) && basso.contains(QLatin1String("does not exist"))))
        n = ErroreDb::FileNonTrovato;
    else if (stato == QLatin1String("55P03") || stato == QLatin1String("40P01") || stato == QLatin1String("40001"))
        n = ErroreDb::TabellaBloccata;
    else if (stato == QLatin1String("23505"))
        n = ErroreDb::ChiaveDuplicata;
    else if (stato == QLatin1String("42P01"))
        n = ErroreDb::TabellaInesistente;
    else if (stato == QLatin1String("55006"))
        n = ErroreDb::DatabaseInUso;
    else if (stato == QLatin1String("42501"))
        n = ErroreDb::BloccatoDaAltroUtente;
    else if (stato == QLatin1String("53100"))
        n = ErroreDb::DiscoPieno;
    else if (stato == QLatin1String("XX001") || stato == QLatin1String("XX002"))
        n = ErroreDb::ArchivioDanneggiato;
    else if (stato.startsWith(QLatin1String("08")) || stato == QLatin1String("57P01")
             || basso.contains(QLatin1String("server closed the connection")))
        n = ErroreDb::ConnessioneInterrotta;
    return {n, testoErrorePostgres(stato, n, testo)};
}

namespace {

// Physical (folded, shortened) names of every declared table, column and index, back to
// their declared spelling.
const QHash<QString, QString> &nomiDichiaratiPostgres()
{
    static const QHash<QString, QString> mappa = [] {
        QHash<QString, QString> m;
        for (const auto &t : Schema::programma().tabelle()) {
            m.insert(DialettoPostgres::nomeFisico(t.nome), t.nome);
            for (const auto &c : t.colonne)
                m.insert(DialettoPostgres::nomeFisico(c.nome), c.nome);
        }
        return m;
    }();
    return mappa;
}

} // namespace

QStringList DialettoPostgres::tabelle(const QSqlDatabase &db) const
{
    QStringList l;
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() "
                          "AND table_type = 'BASE TABLE' ORDER BY table_name"));
    while (q.next()) {
        const QString n = q.value(0).toString();
        if (!IndiciTrigrammi::eOggettoTrigrammi(n))
            l << nomiDichiaratiPostgres().value(n, n);
    }
    return l;
}

QList<InfoColonna> DialettoPostgres::colonne(const QSqlDatabase &db, const QString &tabella) const
{
    QList<InfoColonna> out;
    const Tabella *dich = Schema::programma().tabella(tabella);
    QSqlQuery q(db);
    q.prepare(QStringLiteral(
        "SELECT c.column_name, c.data_type, c.udt_name, c.is_nullable, c.column_default, c.is_identity, "
        "col_description(CAST(quote_ident(c.table_schema) || '.' || quote_ident(c.table_name) AS regclass), "
        "c.ordinal_position) "
        "FROM information_schema.columns c WHERE c.table_schema = current_schema() "
        "AND c.table_name = ? ORDER BY c.ordinal_position"));
    q.addBindValue(nomeFisico(tabella));
    q.exec();
    while (q.next()) {
        InfoColonna c;
        const QString fisico = q.value(0).toString();
        c.nome = nomiDichiaratiPostgres().value(fisico, fisico);
        const Colonna *d = dich ? dich->colonna(c.nome) : nullptr;
        if (d)
            c.nome = d->nome;
        const QString tipo = q.value(1).toString();
        const QString udt = q.value(2).toString();
        c.obbligatoria = q.value(3).toString() == QLatin1String("NO");
        c.predefinito = q.value(4).toString();
        const QString nota = q.value(6).toString();
        if (udt == QLatin1String("citext") || tipo.contains(QLatin1String("char")) || tipo == QLatin1String("text")) {
            c.tipo = nota.startsWith(QLatin1String("TEXT(")) ? TipoColonna::Testo : TipoColonna::Memo;
            c.dimensione = c.tipo == TipoColonna::Testo ? nota.mid(5, nota.size() - 6).toInt() : 0;
        } else if (tipo == QLatin1String("smallint")) {
            c.tipo = nota == QLatin1String("YESNO")  ? TipoColonna::SiNo
                     : nota == QLatin1String("BYTE") ? TipoColonna::Byte
                                                     : TipoColonna::Intero;
        } else if (tipo == QLatin1String("integer")) {
            c.tipo = q.value(5).toString() == QLatin1String("YES") ? TipoColonna::Contatore : TipoColonna::Lungo;
        } else if (tipo == QLatin1String("real")) {
            c.tipo = TipoColonna::Singolo;
        } else if (tipo == QLatin1String("double precision")) {
            c.tipo = TipoColonna::Doppio;
        } else if (tipo == QLatin1String("bigint")) {
            c.tipo = TipoColonna::Valuta;
        } else if (tipo.startsWith(QLatin1String("timestamp")) || tipo == QLatin1String("date")) {
            c.tipo = TipoColonna::DataOra;
        } else if (tipo == QLatin1String("bytea")) {
            c.tipo = TipoColonna::Binario;
        } else {
            c.tipo = TipoColonna::Memo;
        }
        out << c;
    }
    return out;
}

QList<InfoIndice> DialettoPostgres::indici(const QSqlDatabase &db, const QString &tabella) const
{
    QList<InfoIndice> out;
    const Tabella *dich = Schema::programma().tabella(tabella);
    QHash<QString, QString> nomiIndici;
    if (dich)
        for (const auto &i : dich->indici)
            nomiIndici.insert(nomeFisico(nomeIndiceFisico(dich->nome, i.nome)), i.nome);
    QSqlQuery q(db);
    q.prepare(QStringLiteral(
        "SELECT ic.relname, ix.indisprimary, ix.indisunique, a.attname "
        "FROM pg_index ix JOIN pg_class t ON t.oid = ix.indrelid JOIN pg_class ic ON ic.oid = ix.indexrelid "
        "JOIN pg_namespace s ON s.oid = t.relnamespace "
        "CROSS JOIN LATERAL unnest(CAST(ix.indkey AS int2[])) WITH ORDINALITY AS k(attnum, ord) "
        "JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = k.attnum "
        "WHERE s.nspname = current_schema() AND t.relname = ? ORDER BY ic.relname, k.ord"));
    q.addBindValue(nomeFisico(tabella));
    q.exec();
    const QString prefisso = nomeFisico(tabella) + QLatin1String("__");
    while (q.next()) {
        QString nome = q.value(0).toString();
        if (nomiIndici.contains(nome))
            nome = nomiIndici.value(nome);
        else if (nome.startsWith(prefisso))
            nome = nome.mid(prefisso.size());
        const QString col = q.value(3).toString();
        if (out.isEmpty() || out.last().nome != nome)
            out << InfoIndice{nome, q.value(1).toBool(), q.value(2).toBool(), {}};
        out.last().colonne << nomiDichiaratiPostgres().value(col, col);
    }
    return out;
}

QString DialettoPostgres::riallineaContatore(const QString &tabella, const QString &colonna) const
{
    return sql(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), "
                              "COALESCE((SELECT MAX(%3) FROM %4), 0) + 1, false)")
                   .arg(id(nomeFisico(tabella)).replace(QLatin1Char('\''), QLatin1String("''")),
                        nomeFisico(colonna).replace(QLatin1Char('\''), QLatin1String("''")),
                        id(colonna),
                        id(tabella)));
}

QString DialettoPostgres::postazioniConnesse() const
{
    // A computer is its host name or address; local socket connections count as one.
    return QStringLiteral("SELECT COUNT(DISTINCT COALESCE(client_hostname, host(client_addr), '')) "
                          "FROM pg_stat_activity WHERE datname = current_database() AND application_name = ?");
}

namespace {

// The first and the last number of the window of pieces a place (an int8 expression) falls in.
QString inizioFinestra(const QString &posto)
{
    return QStringLiteral("(%1 - (%1 & %2))").arg(posto).arg((qint64(1) << TrigrammiOrdinati::BitsFinestra) - 1);
}

QString fineFinestra(const QString &posto)
{
    return QStringLiteral("(%1 | %2)").arg(posto).arg((qint64(1) << TrigrammiOrdinati::BitsFinestra) - 1);
}

// The list of new entries a trigram index keeps before it merges them, in kB (the least the
// server takes). The list's pages stay in the index, free, once merged: with the server's 4 MB
// they were 8 of the 28 MB of the item search's two indexes at 200,000 items. A short list moves
// more of the merging into the writing statements (an item's save takes a millisecond or two
// more), and each search reads it whole.
constexpr int ListaAttesaGinKb = 64;

// The transaction's setting that tells a caller of the ordered index's statements to write every
// piece anew itself.
const QString PezziDaRifare = QStringLiteral("corvella.trigrammi_pezzi_da_rifare");

// The transaction's setting that puts off the insert trigger's work (DialettoSql::rimandaTrigrammi).
const QString RimandaTrigrammi = QStringLiteral("current_setting('corvella.trigrammi_rimandati', true) = 'si'");

// The parts of a PostgreSQL ordered trigram index's statements.
struct OrdinatoPostgres
{
    const IndiceTrigrammi &i;
    TestoTrigrammi testo; // the text the postings hold
    QString tabella, ordine, chiave, posti, luoghi, blocco, disordinati, prossimi;
    QStringList colonne; // its columns, the order column and the key, each once
    // The places' order, of the columns "o" (order) and "k" (key) of a numbered source: a text
    // column (citext) sorts as its lowered text, the same order, each value lowered once and not
    // at every comparison.
    QString ordinePosti;

    explicit OrdinatoPostgres(const IndiceTrigrammi &indice)
        : i(indice)
        , testo(TrigrammiOrdinati::testo(indice))
        , tabella(DialettoSql::id(indice.tabella))
        , ordine(DialettoSql::id(TrigrammiOrdinati::colonna(indice)))
        , chiave(DialettoSql::id(TrigrammiOrdinati::chiave(indice)))
        , posti(DialettoSql::id(TrigrammiOrdinati::nomePosti(indice)))
        , luoghi(DialettoSql::id(TrigrammiOrdinati::nomeLuoghi(indice)))
        , blocco(DialettoSql::id(TrigrammiOrdinati::nomeBlocco(indice)))
        , disordinati(DialettoSql::id(TrigrammiOrdinati::nomeDisordinati(indice)))
        , prossimi(DialettoSql::id(TrigrammiOrdinati::nomeProssimi(indice)))
    {
        for (const QString &c : testo.colonne)
            colonne << DialettoSql::id(c);
        for (const QString &c : {TrigrammiOrdinati::colonna(indice), TrigrammiOrdinati::chiave(indice)})
            if (!testo.colonne.contains(c))
                colonne << DialettoSql::id(c);
        const Tabella *t = Schema::programma().tabella(indice.tabella);
        const auto perOrdine = [t](const QString &colonna, const char *alias) {
            const Colonna *c = t ? t->colonna(colonna) : nullptr;
            return c && c->testuale() ? QStringLiteral("lower(CAST(\"%1\" AS text))").arg(QLatin1String(alias))
                                      : QStringLiteral("\"%1\"").arg(QLatin1String(alias));
        };
        ordinePosti = perOrdine(TrigrammiOrdinati::colonna(indice), "o") + QStringLiteral(", ")
                      + perOrdine(TrigrammiOrdinati::chiave(indice), "k");
    }

    QString funzione(const char *suffisso) const
    {
        return DialettoSql::id(TrigrammiOrdinati::nomePosti(i) + QLatin1String(suffisso));
    }

    // A row as a source "r" with the table's columns (prefix "new.", "old.").
    QString riga(const QString &prefisso) const
    {
        QStringList v;
        for (const QString &c : colonne)
            v << prefisso + c;
        return QStringLiteral("(VALUES (%1)) AS \"r\"(%2)")
            .arg(v.join(QStringLiteral(", ")), colonne.join(QStringLiteral(", ")));
    }

    // The block of each text, the code's shares written in from the program's own table: a typed
    // constant in each expression, made once for the function's plans (held in a variable, the
    // array was copied and unpacked again at every call, most of its cost).
    QString funzioneBlocco() const
    {
        const QList<quint32> c = FunzioniSqlite::confiniSimboliBlocco();
        QStringList confini;
        for (const quint32 v : c)
            confini << QString::number(v);
        const int simboli = int(confini.size()) - 1;
        const QString quota = QStringLiteral("(CAST('{%1}' AS int8[]))").arg(confini.join(QLatin1Char(',')));
        return QStringLiteral(
                   "CREATE OR REPLACE FUNCTION %1(\"testo\" text) RETURNS int8 LANGUAGE plpgsql IMMUTABLE PARALLEL "
                   "SAFE AS $corpo$ DECLARE \"s\" text := lower(\"testo\"); \"basso\" int8 := 0; \"ampiezza\" int8 "
                   ":= %3; \"k\" int; \"da\" int8; BEGIN FOR \"j\" IN 1 .. COALESCE(length(\"s\"), 0) LOOP \"k\" := "
                   "least(ascii(substr(\"s\", \"j\", 1)) + 1, %4); \"da\" := \"ampiezza\" * %2[\"k\" + 1] / %5; "
                   "\"ampiezza\" := \"ampiezza\" * %2[\"k\" + 2] / %5 - \"da\"; \"basso\" := \"basso\" + \"da\"; "
                   "EXIT WHEN \"k\" = %4 OR \"ampiezza\" <= 0; END LOOP; RETURN \"basso\" * %6; END $corpo$")
            .arg(blocco, quota)
            .arg(qint64(1) << (63 - FunzioniSqlite::BitsPosto))
            .arg(simboli - 1)
            .arg(c.last())
            .arg(qint64(1) << FunzioniSqlite::BitsPosto);
    }

    // Places and postings of the rows of a source "r" that have none. With `pezziDaFuori`, when
    // every piece is to be written anew the statements only empty them and set the transaction's
    // PezziDaRifare: the caller writes them (TrigrammiOrdinati::completa). `bloccoFonte`: the
    // column of the source that holds each row's block already, else the block is computed.
    QString aggiungi(const QString &fonte, bool pezziDaFuori = false, const QString &bloccoFonte = {}) const
    {
        const qint64 ampiezza = qint64(1) << FunzioniSqlite::BitsPosto;
        const QString bloccoR = bloccoFonte.isEmpty() ? QStringLiteral("%1(CAST(\"r\".%2 AS text))").arg(blocco, ordine)
                                                      : QStringLiteral("\"r\".") + DialettoSql::id(bloccoFonte);
        // Each block's first new place: the next after its highest, as kept in the table of next
        // places while the place before it still stands; else (a block new to that table, or
        // its highest row deleted since) read from the places themselves, once a statement:
        // deleted rows' places stay in the index until vacuumed, and a search of the highest
        // walks every one of them.
        const QString primi
            = QStringLiteral(
                  "SELECT array_agg(\"b\"), array_agg(CASE WHEN EXISTS (SELECT 1 FROM %1 AS \"s\" JOIN %2 AS \"l\" "
                  "ON \"l\".\"posto\" = \"s\".\"prossimo\" - 1 WHERE \"s\".\"blocco\" = \"w\".\"b\") THEN (SELECT "
                  "\"prossimo\" FROM %1 WHERE \"blocco\" = \"w\".\"b\") ELSE COALESCE((SELECT MAX(\"posto\") + 1 "
                  "FROM %2 WHERE \"posto\" >= \"w\".\"b\" AND \"posto\" < \"w\".\"b\" + %3), \"w\".\"b\") END), "
                  "array_agg(\"c\") INTO \"bb\", \"mm\", \"nn\" FROM (SELECT %4 AS \"b\", COUNT(*) AS \"c\" FROM %6 "
                  "WHERE \"r\".%5 IS NOT NULL GROUP BY 1) AS \"w\"; ")
                  .arg(prossimi, luoghi)
                  .arg(ampiezza)
                  .arg(bloccoR, ordine, fonte);
        // The new rows of a block numbered in their order from the block's first new place; the
        // block stays in order when its highest place so far sorts before the first of them.
        const QString numerate = QStringLiteral(
                                     "SELECT \"k\", \"o\", \"b\", \"q\", \"u\".\"m\" FROM (SELECT \"k\", \"o\", \"b\", "
                                     "ROW_NUMBER() OVER (PARTITION BY \"b\" ORDER BY %5) AS \"q\" FROM (SELECT "
                                     "\"r\".%1 AS \"k\", \"r\".%3 AS \"o\", %2 AS \"b\" FROM %4 "
                                     "WHERE \"r\".%3 IS NOT NULL) AS \"x\") AS \"y\" JOIN unnest(\"bb\", \"mm\") AS "
                                     "\"u\"(\"ub\", "
                                     "\"m\") ON \"u\".\"ub\" = \"y\".\"b\"")
                                     .arg(chiave, bloccoR, ordine, fonte, ordinePosti);
        // One statement, its numbered rows made once: the check of the order reads the places as
        // they were before the new ones.
        return primi
               + QStringLiteral(
                     "WITH \"z\" AS (%2), \"d\" AS (INSERT INTO %1 (\"blocco\") SELECT DISTINCT \"b\" FROM \"z\" "
                     "WHERE \"q\" = 1 AND \"m\" > \"b\" AND EXISTS (SELECT 1 FROM %3 AS \"l\" JOIN %4 AS \"t\" ON "
                     "\"t\".%5 = \"l\".\"chiave\" WHERE \"l\".\"posto\" = \"z\".\"m\" - 1 AND (\"t\".%6, "
                     "\"t\".%5) > (\"z\".\"o\", \"z\".\"k\")) ON CONFLICT DO NOTHING) ")
                     .arg(disordinati, numerate, luoghi, tabella, chiave, ordine)
               // The next numbers after the block's highest; a full block's rows go one by one
               // into its first gap, out of order.
               + QStringLiteral(
                     "INSERT INTO %1 (\"chiave\", \"posto\") SELECT \"k\", \"m\" + \"q\" - 1 FROM \"z\" WHERE \"m\" "
                     "+ \"q\" - 1 < \"b\" + %2; INSERT INTO %8 (\"blocco\", \"prossimo\") SELECT \"ub\", LEAST(\"m\" "
                     "+ \"c\", \"ub\" + %2) FROM unnest(\"bb\", \"mm\", \"nn\") AS \"u\"(\"ub\", \"m\", \"c\") ON "
                     "CONFLICT (\"blocco\") DO UPDATE SET \"prossimo\" = EXCLUDED.\"prossimo\"; FOR \"rr\" IN SELECT "
                     "\"r\".%3 AS \"k\", %4 AS \"b\" FROM %6 WHERE \"r\".%5 IS NOT NULL AND "
                     "NOT EXISTS (SELECT 1 FROM %1 WHERE \"chiave\" = \"r\".%3) LOOP INSERT INTO %1 (\"chiave\", "
                     "\"posto\") SELECT \"rr\".\"k\", MIN(\"x\".\"posto\") + 1 FROM %1 AS \"x\" WHERE "
                     "\"x\".\"posto\" >= \"rr\".\"b\" AND \"x\".\"posto\" < \"rr\".\"b\" + %2 - 1 AND NOT EXISTS "
                     "(SELECT 1 FROM %1 AS \"y\" WHERE \"y\".\"posto\" = \"x\".\"posto\" + 1); "
                     "INSERT INTO %7 (\"blocco\") VALUES (\"rr\".\"b\") ON CONFLICT DO NOTHING; END LOOP; ")
                     .arg(luoghi)
                     .arg(ampiezza)
                     .arg(chiave, bloccoR, ordine, fonte, disordinati, prossimi)
               // Rows as many as half the others: every piece written anew from all places.
               + fraMolte(fonte)
               + QStringLiteral("DELETE FROM %1; %2; ELSE ")
                     .arg(posti,
                          pezziDaFuori ? QStringLiteral("PERFORM set_config('%1', 'si', true)").arg(PezziDaRifare)
                                       : rifai())
               // Each trigram's new places go into the piece of their window they fall in (the
               // window's first when below it); a piece they would take past its size is written
               // anew, split in even parts. Places are kept as their distance from the piece's start.
               + QStringLiteral(
                     "WITH \"nuovi\" AS (SELECT DISTINCT substr(\"x\".\"s\", \"g\", 3) COLLATE \"ucs_basic\" AS "
                     "\"t\", \"l\".\"posto\" AS \"p\" FROM (SELECT lower(CAST(%1 AS text)) AS \"s\", \"r\".%2 AS "
                     "\"k\" FROM %3 WHERE \"r\".%4 IS NOT NULL) AS \"x\" CROSS JOIN LATERAL (SELECT \"posto\" FROM "
                     "%5 WHERE \"chiave\" = \"x\".\"k\" LIMIT 1) AS \"l\" CROSS JOIN LATERAL generate_series(1, "
                     "length(\"x\".\"s\") - 2) AS \"g\"), ")
                     .arg(testo.espressione(QStringLiteral("\"r\".")), chiave, fonte, ordine, luoghi)
               + bersagli(QStringLiteral("\"nuovi\""), true)
               + QStringLiteral(
                     "\"per\" AS (SELECT \"x\".*, %3 AS \"tid\" FROM (SELECT \"t\", \"i\", array_agg(\"p\") AS "
                     "\"a\", MIN(\"p\") AS \"mn\", MAX(\"p\") AS \"mx\", COUNT(*) AS \"c\" FROM \"bersagli\" WHERE "
                     "\"i\" IS NOT NULL GROUP BY \"t\", \"i\") AS \"x\"), "
                     // Places after a piece's last are appended to it as they are.
                     "\"cresciuti\" AS (UPDATE %1 AS \"v\" SET \"posti\" = CASE WHEN \"per\".\"mn\" > "
                     "\"v\".\"inizio\" + \"v\".\"posti\"[\"v\".\"n\"] THEN \"v\".\"posti\" || ARRAY(SELECT "
                     "CAST(\"e\" - \"v\".\"inizio\" AS int4) FROM unnest(\"per\".\"a\") AS \"e\" ORDER BY \"e\") "
                     "ELSE ARRAY(SELECT CAST(\"e\" - LEAST(\"v\".\"inizio\", \"per\".\"mn\") AS int4) FROM (SELECT "
                     "\"v\".\"inizio\" + \"o\" AS \"e\" FROM unnest(\"v\".\"posti\") AS \"o\" UNION ALL SELECT "
                     "unnest(\"per\".\"a\")) AS \"z\" ORDER BY \"e\") END, \"n\" = \"v\".\"n\" + \"per\".\"c\", "
                     "\"inizio\" = LEAST(\"v\".\"inizio\", \"per\".\"mn\"), \"fine\" = GREATEST(\"v\".\"fine\", "
                     "\"per\".\"mx\") FROM \"per\" WHERE \"v\".\"ctid\" = \"per\".\"tid\" AND \"v\".\"n\" + "
                     "\"per\".\"c\" <= %2), \"tolti\" AS (DELETE FROM %1 AS \"v\" USING \"per\" WHERE \"v\".\"ctid\" "
                     "= \"per\".\"tid\" AND \"v\".\"n\" + \"per\".\"c\" > %2 RETURNING \"v\".\"trigramma\" COLLATE "
                     "\"ucs_basic\" AS \"t\", \"v\".\"inizio\" AS \"i\", \"v\".\"posti\" AS \"a\"), \"tutti\" AS "
                     "(SELECT \"t\", \"i\", \"i\" + \"o\" AS \"p\" FROM \"tolti\" CROSS JOIN LATERAL unnest(\"a\") "
                     "AS \"o\" UNION ALL SELECT \"b\".\"t\", \"b\".\"i\", \"b\".\"p\" FROM \"bersagli\" AS \"b\" "
                     "WHERE \"b\".\"i\" IS NULL OR EXISTS (SELECT 1 FROM \"tolti\" AS \"o\" WHERE \"o\".\"t\" = "
                     "\"b\".\"t\" AND \"o\".\"i\" = \"b\".\"i\")), \"numerati\" AS (SELECT \"t\", \"i\", \"p\", "
                     "\"p\" >> %4 AS \"f\", ROW_NUMBER() OVER (PARTITION BY \"t\", \"i\", \"p\" >> %4 ORDER BY "
                     "\"p\") - 1 AS \"q\", COUNT(*) OVER (PARTITION BY \"t\", \"i\", \"p\" >> %4) AS \"c\" FROM "
                     "\"tutti\") INSERT INTO %1 (\"trigramma\", \"inizio\", \"fine\", \"n\", \"posti\") SELECT "
                     "\"t\", \"mn\", \"mx\", \"c\", ARRAY(SELECT CAST(\"e\" - \"mn\" AS int4) FROM unnest(\"a\") AS "
                     "\"e\" ORDER BY \"e\") FROM (SELECT \"t\", MIN(\"p\") AS \"mn\", MAX(\"p\") AS \"mx\", COUNT(*) "
                     "AS \"c\", array_agg(\"p\") AS \"a\" FROM \"numerati\" GROUP BY \"t\", \"i\", \"f\", \"q\" * "
                     "((\"c\" + %2 - "
                     "1) / %2) / \"c\") AS \"g\"; END IF; ")
                     .arg(posti)
                     .arg(TrigrammiOrdinati::PostiPerPezzo)
                     .arg(pezzo(QStringLiteral("\"x\"")))
                     .arg(TrigrammiOrdinati::BitsFinestra);
    }

    // The places of every row of the table, numbered within each block in the column's order
    // from the block's start (the table of places empty). `righeInOrdine`: written in the order
    // of the table's rows, so that an index by key made after them reads them already sorted as
    // far as the rows came in order of their keys (a catalogue's usually do); numbered first
    // into a work table, which lets the server share the blocks' function among its workers,
    // with memory enough for the rest of the transaction to sort and join a catalogue's rows
    // without temporary files (a server set with more keeps its own).
    QString numeraTutte(bool righeInOrdine = false) const
    {
        if (righeInOrdine)
            return QStringLiteral(
                       "PERFORM set_config('work_mem', '64MB', true) WHERE "
                       "pg_size_bytes(current_setting('work_mem')) < pg_size_bytes('64MB'); IF "
                       "to_regclass('pg_temp.corvella_trigrammi_numerate') IS NOT NULL THEN DROP TABLE "
                       "pg_temp.\"corvella_trigrammi_numerate\"; END IF; CREATE TEMP TABLE "
                       "\"corvella_trigrammi_numerate\" ON COMMIT DROP AS SELECT \"k\", \"r\", \"b\" + "
                       "ROW_NUMBER() OVER (PARTITION BY \"b\" ORDER BY %6) - 1 AS \"p\" FROM (SELECT %2 AS "
                       "\"k\", %4 AS \"o\", %3(CAST(%4 AS text)) AS \"b\", \"ctid\" AS \"r\" FROM %5 WHERE %4 "
                       "IS NOT NULL) AS \"x\"; INSERT INTO %1 (\"chiave\", \"posto\") SELECT \"k\", \"p\" FROM "
                       "pg_temp.\"corvella_trigrammi_numerate\" ORDER BY \"r\"; DROP TABLE "
                       "pg_temp.\"corvella_trigrammi_numerate\"")
                .arg(luoghi, chiave, blocco, ordine, tabella, ordinePosti);
        return QStringLiteral("INSERT INTO %1 (\"chiave\", \"posto\") SELECT \"k\", \"b\" + ROW_NUMBER() OVER "
                              "(PARTITION BY \"b\" ORDER BY %6) - 1 FROM (SELECT %2 AS \"k\", %4 AS \"o\", "
                              "%3(CAST(%4 AS text)) AS \"b\" FROM %5 WHERE %4 IS NOT NULL) AS \"x\"")
            .arg(luoghi, chiave, blocco, ordine, tabella, ordinePosti);
    }

    // Opens an IF taken when the rows of a source "r" are at least half as many as the places
    // of the other rows (counted no further than that, so that a statement of a few rows does
    // not count a large table): writing every piece anew from all places then costs less than
    // seeking each place's piece. Left open for its THEN, ELSE and END IF.
    QString fraMolte(const QString &fonte) const
    {
        return QStringLiteral("SELECT COUNT(*) INTO \"nrighe\" FROM %1; IF (SELECT COUNT(*) FROM (SELECT 1 FROM %2 "
                              "LIMIT 3 * \"nrighe\" + 1) AS \"c\") <= 3 * \"nrighe\" THEN ")
            .arg(fonte, luoghi);
    }

    // Every piece from the places of all rows, as a fill of the empty table: each trigram's
    // places of a window gathered by hashing (a sort of all postings by trigram was the cost of
    // the whole), sorted as numbers, cut in full pieces. The gathered arrays are cut from a
    // subquery kept apart (OFFSET 0), else the sort would run again for every piece; each in one
    // pass over its elements (a slice per piece copied the whole array of a common trigram
    // again for every piece).
    QString rifai() const
    {
        return QStringLiteral("INSERT INTO %1 (\"trigramma\", \"inizio\", \"fine\", \"n\", \"posti\") SELECT \"t\", "
                              "\"b\"[1], \"b\"[cardinality(\"b\")], cardinality(\"b\"), ARRAY(SELECT CAST(\"e\" - "
                              "\"b\"[1] AS int4) FROM unnest(\"b\") AS \"e\" ORDER BY \"e\") FROM (SELECT \"v\".\"t\", "
                              "\"c\".\"b\" FROM (SELECT \"t\", ARRAY(SELECT "
                              "DISTINCT \"e\" FROM unnest(\"a\") AS \"e\" ORDER BY \"e\") AS \"a\" FROM (SELECT "
                              "substr(\"x\".\"s\", \"g\", 3) COLLATE \"ucs_basic\" AS \"t\", \"l\".\"posto\" >> %3 "
                              "AS \"f\", array_agg(\"l\".\"posto\") AS \"a\" FROM (SELECT lower(CAST(%4 AS text)) AS "
                              "\"s\", \"r\".%5 AS \"k\" FROM %6 AS \"r\" WHERE \"r\".%7 IS NOT NULL) AS \"x\" JOIN %8 "
                              "AS \"l\" ON \"l\".\"chiave\" = \"x\".\"k\" CROSS JOIN LATERAL generate_series(1, "
                              "length(\"x\".\"s\") - 2) AS \"g\" GROUP BY 1, 2) AS \"w\" OFFSET 0) AS \"v\" CROSS JOIN "
                              "LATERAL (SELECT array_agg(\"e\" ORDER BY \"n\") AS \"b\" FROM unnest(\"v\".\"a\") "
                              "WITH ORDINALITY AS \"u\"(\"e\", \"n\") GROUP BY (\"n\" - 1) / %2) AS \"c\") AS "
                              "\"h\"")
            .arg(posti)
            .arg(TrigrammiOrdinati::PostiPerPezzo)
            .arg(TrigrammiOrdinati::BitsFinestra)
            .arg(testo.espressione(QStringLiteral("\"r\".")), chiave, tabella, ordine, luoghi);
    }

    // The piece of each place of a source "coppie" ("t", "p") as "bersagli" ("t", "p", "i"): the
    // last of its trigram's pieces starting at or before the place in its window, else (`dopo`)
    // the first after it; none, Null. The pieces are sought once per trigram and block of
    // places, not once per place: the last starting at or before the block's first place, those
    // starting among its places, (`dopo`) the first after its last; each place then takes its
    // own among them in one ordered pass. Trigrams carry the byte order ("ucs_basic"): they are only
    // grouped here, and the text's own collation made the sorts several times slower.
    QString bersagli(const QString &coppie, bool dopo) const
    {
        const QString cerca = QStringLiteral("(SELECT \"inizio\" FROM %1 WHERE \"trigramma\" = \"gr\".\"t\" COLLATE "
                                             "\"default\" AND ")
                                  .arg(posti);
        const QString gruppi
            = QStringLiteral(
                  "\"gruppi\" AS (SELECT \"t\", MIN(\"p\") AS \"da\", MAX(\"p\") AS \"a\" FROM %1 GROUP BY \"t\", "
                  "\"p\" >> %2), \"candidati\" AS (SELECT DISTINCT \"gr\".\"t\", \"c\".\"inizio\" FROM \"gruppi\" AS "
                  "\"gr\" CROSS JOIN LATERAL (%3\"inizio\" <= \"gr\".\"da\" AND \"inizio\" >= %4 ORDER BY \"inizio\" "
                  "DESC "
                  "LIMIT 1) UNION ALL %3\"inizio\" > \"gr\".\"da\" AND \"inizio\" <= \"gr\".\"a\")%5) AS \"c\"), ")
                  .arg(coppie)
                  .arg(FunzioniSqlite::BitsPosto)
                  .arg(cerca,
                       inizioFinestra(QStringLiteral("\"gr\".\"da\"")),
                       dopo ? QStringLiteral(" UNION ALL %1\"inizio\" > \"gr\".\"a\" AND \"inizio\" <= %2 ORDER BY "
                                             "\"inizio\" LIMIT 1)")
                                  .arg(cerca, fineFinestra(QStringLiteral("\"gr\".\"a\"")))
                            : QString());
        const QString finestra = QStringLiteral("PARTITION BY \"t\", \"p\" >> %1 ORDER BY \"p\"%2, \"k\"%2 ROWS "
                                                "UNBOUNDED PRECEDING")
                                     .arg(TrigrammiOrdinati::BitsFinestra);
        // Each piece sorts before the places of its own start.
        return gruppi
               + QStringLiteral(
                     "\"bersagli\" AS (SELECT \"t\", \"p\", %1 AS \"i\" FROM (SELECT \"t\", \"p\", \"k\", MAX(\"c\") "
                     "OVER (%2) AS \"prima\"%3 FROM (SELECT \"t\", \"p\", 1 AS \"k\", CAST(NULL AS int8) AS \"c\" "
                     "FROM %4 UNION ALL SELECT \"t\", \"inizio\", 0, \"inizio\" FROM \"candidati\") AS \"u\") AS "
                     "\"o\" WHERE "
                     "\"k\" = 1), ")
                     .arg(dopo ? QStringLiteral("COALESCE(\"prima\", \"dopo\")") : QStringLiteral("\"prima\""),
                          finestra.arg(QString()),
                          dopo ? QStringLiteral(", MIN(\"c\") OVER (%1) AS \"dopo\"")
                                     .arg(finestra.arg(QStringLiteral(" DESC")))
                               : QString(),
                          coppie);
    }

    // A piece's row, for writing it in place: its trigram and start read from a source `x`.
    QString pezzo(const QString &x) const
    {
        return QStringLiteral("(SELECT \"ctid\" FROM %1 WHERE \"trigramma\" = %2.\"t\" COLLATE \"default\" AND "
                              "\"inizio\" = %2.\"i\")")
            .arg(posti, x);
    }

    // Places and postings of the rows of a source "r" taken away; a piece left empty goes. A
    // trigram twice in a text names its place twice: harmless here, and cheaper than sorting
    // every pair out.
    QString togli(const QString &fonte) const
    {
        // Rows as many as half the rest: their places go, then every piece is written anew.
        return fraMolte(fonte)
               + QStringLiteral("DELETE FROM %1 AS \"l\" USING %2 WHERE \"l\".\"chiave\" = \"r\".%3; DELETE FROM "
                                "%4; ")
                     .arg(luoghi, fonte, chiave, posti)
               + rifai() + QStringLiteral("; ELSE ")
               + QStringLiteral(
                     "WITH \"via\" AS (DELETE FROM %1 AS \"l\" USING %2 WHERE \"l\".\"chiave\" = \"r\".%3 RETURNING "
                     "\"l\".\"posto\" AS \"p\", lower(CAST(%4 AS text)) AS \"s\"), \"tolti\" AS (SELECT substr(\"s\", "
                     "\"g\", 3) COLLATE \"ucs_basic\" AS \"t\", \"p\" FROM \"via\" "
                     "CROSS JOIN LATERAL generate_series(1, length(\"s\") - 2) AS \"g\"), ")
                     .arg(luoghi, fonte, chiave, testo.espressione(QStringLiteral("\"r\".")))
               + bersagli(QStringLiteral("\"tolti\""), false)
               + QStringLiteral(
                     "\"per\" AS (SELECT \"x\".*, %2 AS \"tid\" FROM (SELECT \"t\", \"i\", array_agg(CAST(\"p\" - "
                     "\"i\" AS int4)) AS \"a\" FROM \"bersagli\" WHERE \"i\" IS NOT NULL GROUP BY \"t\", \"i\") AS "
                     "\"x\"), \"vuoti\" AS (DELETE FROM %1 AS \"v\" USING \"per\" WHERE \"v\".\"ctid\" = "
                     "\"per\".\"tid\" AND \"v\".\"posti\" <@ \"per\".\"a\") UPDATE %1 AS \"v\" SET \"posti\" = "
                     "ARRAY(SELECT \"e\" FROM unnest(\"v\".\"posti\") AS \"e\" WHERE \"e\" <> ALL (\"per\".\"a\") "
                     "ORDER BY \"e\"), \"n\" = (SELECT COUNT(*) FROM unnest(\"v\".\"posti\") AS \"e\" WHERE \"e\" <> "
                     "ALL (\"per\".\"a\")) FROM \"per\" WHERE "
                     "\"v\".\"ctid\" = \"per\".\"tid\" AND NOT \"v\".\"posti\" <@ \"per\".\"a\"; END IF; ")
                     .arg(posti, pezzo(QStringLiteral("\"x\"")));
    }

    // One writer at a time: places are numbered and pieces split without a race.
    QString blocca() const
    {
        return QStringLiteral("PERFORM pg_advisory_xact_lock(hashtext('corvella trigrammi'), hashtext('%1')); ")
            .arg(DialettoPostgres::nomeFisico(TrigrammiOrdinati::nomePosti(i))
                     .replace(QLatin1Char('\''), QLatin1String("''")));
    }

    QString corpo(const QString &testo) const
    {
        return QStringLiteral(
                   "DECLARE \"rr\" record; \"bb\" int8[]; \"mm\" int8[]; \"nn\" int8[]; \"nrighe\" int8; BEGIN "
                   "%1RETURN NULL; END")
            .arg(testo);
    }
};

} // namespace

QStringList DialettoPostgres::ddlTrigrammi(const IndiceTrigrammi &i) const
{
    // citext has no trigram operator class: the index is on the text, searched with ILIKE. Its
    // comment is the indexed text, so that an index of another text under the same name is
    // told apart and made anew.
    QStringList out{QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"),
                    sql(QStringLiteral("DROP INDEX IF EXISTS %1").arg(id(i.nomeFisico()))),
                    sql(QStringLiteral("CREATE INDEX %1 ON %2 USING gin ((CAST(%3 AS text)) gin_trgm_ops) WITH "
                                       "(gin_pending_list_limit = %4)")
                            .arg(id(i.nomeFisico()), id(i.tabella), i.espressione(QString()))
                            .arg(ListaAttesaGinKb)),
                    sql(QStringLiteral("COMMENT ON INDEX %1 IS '%2'")
                            .arg(id(i.nomeFisico()),
                                 QString(i.espressione(QString())).replace(QLatin1Char('\''), QStringLiteral("''"))))};
    if (TrigrammiOrdinati::colonna(i).isEmpty() || TrigrammiOrdinati::chiave(i).isEmpty())
        return out;
    // An ordered index: places by key, and each trigram's places in pieces, kept by triggers:
    // whole statements of inserted and deleted rows at once, changed rows one by one. A row whose
    // order value is Null has no place: it sorts last and matches nothing. The triggers' plans
    // guess a thousand rows for each set function: left to itself, the server would compile a
    // block's statements first, which costs far more than running them.
    const OrdinatoPostgres o(i);
    // Rebuilt whole, as its tables may be new or of an older layout (one row per posting).
    const QString vecchia = o.funzione("_agg");
    out << sql(QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(vecchia, o.tabella))
        << sql(QStringLiteral("DROP FUNCTION IF EXISTS %1()").arg(vecchia));
    for (const char *s : {"_ins", "_del", "_upd"})
        out << sql(QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(o.funzione(s), o.tabella));
    out << sql(QStringLiteral("DROP TABLE IF EXISTS %1").arg(o.posti))
        << sql(QStringLiteral("DROP TABLE IF EXISTS %1").arg(o.luoghi))
        << sql(QStringLiteral("DROP TABLE IF EXISTS %1").arg(o.disordinati))
        << sql(QStringLiteral("DROP TABLE IF EXISTS %1").arg(o.prossimi)) << sql(o.funzioneBlocco())
        << sql(QStringLiteral("CREATE TABLE %1 (\"blocco\" int8 PRIMARY KEY)").arg(o.disordinati))
        << sql(QStringLiteral("CREATE TABLE %1 (\"blocco\" int8 PRIMARY KEY, \"prossimo\" int8 NOT NULL)")
                   .arg(o.prossimi))
        // Places are only added and taken away, never changed: their indexes are made packed
        // when the index is filled over existing rows.
        << sql(QStringLiteral("CREATE TABLE %1 (\"chiave\" citext PRIMARY KEY WITH (fillfactor = 100), \"posto\" "
                              "int8 NOT NULL UNIQUE WITH (fillfactor = 100))")
                   .arg(o.luoghi))
        << sql(QStringLiteral("CREATE TABLE %1 (\"trigramma\" text NOT NULL, \"inizio\" int8 NOT NULL, \"fine\" int8 "
                              "NOT NULL, \"n\" int4 NOT NULL, \"posti\" int4[] NOT NULL, PRIMARY KEY (\"trigramma\", "
                              "\"inizio\"))")
                   .arg(o.posti))
        << sql(QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql SET jit = off AS "
                              "$corpo$ %2 $corpo$")
                   .arg(o.funzione("_ins"),
                        o.corpo(QStringLiteral("IF NOT EXISTS (SELECT 1 FROM \"nuove\") OR %1 THEN RETURN NULL; "
                                               "END IF; ")
                                    .arg(RimandaTrigrammi)
                                + o.blocca() + o.aggiungi(QStringLiteral("\"nuove\" AS \"r\"")))))
        << sql(QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql SET jit = off AS "
                              "$corpo$ %2 $corpo$")
                   .arg(o.funzione("_del"),
                        o.corpo(QStringLiteral("IF NOT EXISTS (SELECT 1 FROM \"vecchie\") THEN RETURN NULL; END IF; ")
                                + o.blocca() + o.togli(QStringLiteral("\"vecchie\" AS \"r\"")))))
        << sql(QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql SET jit = off AS "
                              "$corpo$ %2 $corpo$")
                   .arg(o.funzione("_upd"),
                        o.corpo(o.blocca() + o.togli(o.riga(QStringLiteral("old.")))
                                + o.aggiungi(o.riga(QStringLiteral("new."))))))
        << sql(QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 REFERENCING NEW TABLE AS \"nuove\" FOR EACH "
                              "STATEMENT EXECUTE FUNCTION %1()")
                   .arg(o.funzione("_ins"), o.tabella))
        << sql(QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 REFERENCING OLD TABLE AS \"vecchie\" FOR EACH "
                              "STATEMENT EXECUTE FUNCTION %1()")
                   .arg(o.funzione("_del"), o.tabella))
        // Only a change to what the index holds (the key, the order text, the searched text,
        // as lowered) moves anything.
        << sql(QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 FOR EACH ROW WHEN (old.%4 IS DISTINCT "
                              "FROM new.%4 OR lower(CAST(old.%5 AS text)) IS DISTINCT FROM lower(CAST(new.%5 AS "
                              "text)) OR lower(CAST(%6 AS text)) IS DISTINCT FROM lower(CAST(%7 AS text))) EXECUTE "
                              "FUNCTION %1()")
                   .arg(o.funzione("_upd"),
                        o.colonne.join(QStringLiteral(", ")),
                        o.tabella,
                        o.chiave,
                        o.ordine,
                        o.testo.espressione(QStringLiteral("old.")),
                        o.testo.espressione(QStringLiteral("new."))));
    return out;
}

bool DialettoPostgres::haTrigrammi(const QSqlDatabase &db, const IndiceTrigrammi &i) const
{
    const bool ordinato = !TrigrammiOrdinati::colonna(i).isEmpty() && !TrigrammiOrdinati::chiave(i).isEmpty();
    const QString posti = TrigrammiOrdinati::nomePosti(i);
    QSqlQuery q(db);
    // An older layout of the ordered index has no table of places (one row per posting), or
    // holds whole places in its pieces rather than their distances from the piece's start. The
    // GIN index counts when its comment is the text it should index and its list of new entries
    // is the short one (made anew, it is also packed); the triggers' functions, when they run
    // without compiling their statements, seek the pieces once per trigram and block, and write
    // every piece anew for a statement of many rows.
    q.prepare(QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM pg_class c JOIN pg_namespace s ON s.oid = c.relnamespace "
        "WHERE s.nspname = current_schema() AND ((c.relname = ? AND obj_description(c.oid, 'pg_class') = ? AND ? "
        "= ANY (c.reloptions)) "
        "OR c.relname IN (?, ?, ?, ?))) + (SELECT COUNT(*) FROM "
        "pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid JOIN pg_namespace s ON s.oid = "
        "c.relnamespace WHERE s.nspname = current_schema() AND t.tgname IN (?, ?, ?)) + (SELECT COUNT(*) FROM "
        "pg_attribute a JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace s ON s.oid = c.relnamespace "
        "WHERE s.nspname = current_schema() AND c.relname = ? AND a.attname = 'posti' AND a.atttypid = "
        "CAST('int4[]' AS regtype)) + (SELECT COUNT(*) FROM pg_proc p JOIN pg_namespace s ON s.oid = p.pronamespace "
        "WHERE s.nspname = current_schema() AND p.proname IN (?, ?, ?) AND 'jit=off' = ANY (p.proconfig) AND "
        "strpos(p.prosrc, '\"nrighe\"') > 0)"));
    q.addBindValue(nomeFisico(i.nomeFisico()));
    q.addBindValue(i.espressione(QString()));
    q.addBindValue(QStringLiteral("gin_pending_list_limit=%1").arg(ListaAttesaGinKb));
    q.addBindValue(ordinato ? nomeFisico(posti) : QString());
    q.addBindValue(ordinato ? nomeFisico(TrigrammiOrdinati::nomeLuoghi(i)) : QString());
    q.addBindValue(ordinato ? nomeFisico(TrigrammiOrdinati::nomeDisordinati(i)) : QString());
    q.addBindValue(ordinato ? nomeFisico(TrigrammiOrdinati::nomeProssimi(i)) : QString());
    for (const char *s : {"_ins", "_del", "_upd"})
        q.addBindValue(ordinato ? nomeFisico(posti + QLatin1String(s)) : QString());
    q.addBindValue(ordinato ? nomeFisico(posti) : QString());
    for (const char *s : {"_ins", "_del", "_upd"})
        q.addBindValue(ordinato ? nomeFisico(posti + QLatin1String(s)) : QString());
    return q.exec() && q.next() && q.value(0).toInt() == (ordinato ? 12 : 1);
}

QStringList DialettoPostgres::riempiTrigrammi(const IndiceTrigrammi &i) const
{
    // An index made over existing rows has no statistics of its text until the table is analysed,
    // and the server analyses only after enough rows change: until then the planner guesses.
    const QString analizza = sql(QStringLiteral("ANALYZE %1").arg(id(i.tabella)));
    if (TrigrammiOrdinati::colonna(i).isEmpty() || TrigrammiOrdinati::chiave(i).isEmpty())
        return {analizza};
    const OrdinatoPostgres o(i);
    // Set-based: places numbered within each block, then every piece from them.
    return {sql(QStringLiteral("DELETE FROM %1").arg(o.posti)),
            sql(QStringLiteral("DELETE FROM %1").arg(o.luoghi)),
            sql(QStringLiteral("DELETE FROM %1").arg(o.disordinati)),
            sql(QStringLiteral("DELETE FROM %1").arg(o.prossimi)),
            sql(o.numeraTutte()),
            // Filled in the order of places, the index by key came out a third empty.
            sql(QStringLiteral("REINDEX TABLE %1").arg(o.luoghi)),
            sql(o.rifai()),
            analizza};
}

QStringList DialettoPostgres::togliTrigrammi(const QSqlDatabase &db, const QString &nomeFisico) const
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM pg_class c JOIN pg_namespace s ON s.oid = c.relnamespace WHERE "
                             "s.nspname = current_schema() AND c.relname = ? AND c.relkind = 'i'"));
    q.addBindValue(DialettoPostgres::nomeFisico(nomeFisico));
    if (q.exec() && q.next() && q.value(0).toInt() > 0)
        return {sql(QStringLiteral("DROP INDEX IF EXISTS %1").arg(id(nomeFisico)))};
    return {};
}

QStringList DialettoPostgres::allineaLavoro(const QSqlDatabase &db, const Tabella &t) const
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT c.relpersistence FROM pg_class c JOIN pg_namespace s ON s.oid = c.relnamespace "
                             "WHERE s.nspname = current_schema() AND c.relname = ? AND c.relkind = 'r'"));
    q.addBindValue(nomeFisico(t.nome));
    if (!q.exec() || !q.next())
        return {};
    const bool nonRegistrata = q.value(0).toString() == QLatin1String("u");
    if (nonRegistrata == t.lavoro)
        return {};
    return {sql(QStringLiteral("ALTER TABLE %1 SET %2")
                    .arg(id(t.nome), t.lavoro ? QStringLiteral("UNLOGGED") : QStringLiteral("LOGGED")))};
}

QStringList DialettoPostgres::allineaRiempimento(const QSqlDatabase &db, const Tabella &t) const
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT COALESCE((SELECT substr(o, 12) FROM unnest(c.reloptions) AS o WHERE o LIKE "
                             "'fillfactor=%'), '') FROM pg_class c JOIN pg_namespace s ON s.oid = c.relnamespace "
                             "WHERE s.nspname = current_schema() AND c.relname = ? AND c.relkind = 'r'"));
    q.addBindValue(nomeFisico(t.nome));
    if (!q.exec() || !q.next())
        return {};
    const QString attuale = q.value(0).toString();
    if (attuale == (t.riempimento > 0 ? QString::number(t.riempimento) : QString()))
        return {};
    if (t.riempimento == 0)
        return {sql(QStringLiteral("ALTER TABLE %1 RESET (fillfactor)").arg(id(t.nome)))};
    QStringList out{sql(QStringLiteral("ALTER TABLE %1 SET (fillfactor = %2)").arg(id(t.nome)).arg(t.riempimento))};
    // The option alone leaves the stored pages full until their rows move: rewritten now in key
    // order (allowed inside the upgrade's transaction, unlike VACUUM FULL), each page keeps its room.
    if (const Indice *pk = t.chiavePrimaria())
        out << sql(QStringLiteral("CLUSTER %1 USING %2").arg(id(t.nome), id(nomeIndiceFisico(t.nome, pk->nome))))
            << sql(QStringLiteral("ANALYZE %1").arg(id(t.nome)));
    return out;
}

QStringList DialettoPostgres::aggiornaStatistiche(const QString &tabella, const QStringList &colonne) const
{
    // A table and its search tables grown inside one transaction: statements already planned
    // (the search tables' triggers among them) keep the plan of their first run until the
    // figures change, which the server's own analysis cannot see before the commit.
    QStringList nomi;
    for (const QString &c : colonne)
        nomi << id(c);
    QStringList tabelle{nomi.isEmpty() ? id(tabella)
                                       : QStringLiteral("%1 (%2)").arg(id(tabella), nomi.join(QStringLiteral(", ")))};
    for (const IndiceTrigrammi *i : IndiciTrigrammi::dellaTabella(tabella))
        if (!TrigrammiOrdinati::colonna(*i).isEmpty() && !TrigrammiOrdinati::chiave(*i).isEmpty()) {
            const OrdinatoPostgres o(*i);
            tabelle << o.posti << o.luoghi << o.disordinati << o.prossimi;
        }
    const QString analisi = sql(QStringLiteral("ANALYZE %1").arg(tabelle.join(QStringLiteral(", "))));
    if (colonne.isEmpty())
        return {analisi};
    // Columns are named for a run's work table: its plans need the table's size and the spread
    // of the run's keys, which a sample of 3,000 rows gives as well as the usual 30,000 at a
    // tenth of the cost.
    return {QStringLiteral("SET LOCAL default_statistics_target = 10"),
            analisi,
            QStringLiteral("SET LOCAL default_statistics_target TO DEFAULT")};
}

QStringList TrigrammiOrdinati::rimanda(const DialettoSql &d, const QString &tabella)
{
    if (d.motore() != MotoreDb::Postgres)
        return {};
    for (const IndiceTrigrammi *i : IndiciTrigrammi::dellaTabella(tabella))
        if (!colonna(*i).isEmpty() && !chiave(*i).isEmpty())
            return {QStringLiteral("SET LOCAL corvella.trigrammi_rimandati = 'si'")};
    return {};
}

namespace {

// Every piece of an ordered index written anew from the places of all rows, as rifai() writes
// them, but computed here: the rows' lowered texts and places read once, each trigram's places of
// a window gathered, sorted and cut in full pieces, the pieces sent by one COPY. On the server the
// same work took ten seconds at 100,000 items, most of it in array handling row by row.
bool rifaiPezzi(DatabaseAzienda &db, const OrdinatoPostgres &o)
{
    IstruzionePostgres
        q(db,
          QStringLiteral("SELECT lower(CAST(%1 AS text)), \"l\".\"posto\" FROM %2 AS \"r\" JOIN %3 AS "
                         "\"l\" ON \"l\".\"chiave\" = \"r\".%4 WHERE \"r\".%5 IS NOT NULL")
              .arg(o.testo.espressione(QStringLiteral("\"r\".")), o.tabella, o.luoghi, o.chiave, o.ordine));
    // By trigram (its UTF-8 bytes, grouped by byte as the server's "ucs_basic") and window: each
    // place as its distance from the window's start, in four bytes.
    constexpr qint64 Maschera = (qint64(1) << TrigrammiOrdinati::BitsFinestra) - 1;
    std::unordered_map<std::string, std::vector<quint32>> gruppi;
    std::string chiave;
    std::vector<size_t> inizi;
    while (q.passo()) {
        if (q.nullo(0))
            continue;
        const QByteArrayView t = q.utf8(0);
        const qint64 posto = q.intero(1);
        // Where each character starts: a trigram is three characters, as substr() counts them.
        inizi.clear();
        for (qsizetype b = 0; b < t.size(); ++b)
            if ((static_cast<unsigned char>(t[b]) & 0xC0) != 0x80)
                inizi.push_back(size_t(b));
        inizi.push_back(size_t(t.size()));
        const qint64 finestra = posto >> TrigrammiOrdinati::BitsFinestra;
        for (size_t g = 0; g + 3 < inizi.size(); ++g) {
            chiave.assign(t.data() + inizi[g], inizi[g + 3] - inizi[g]);
            chiave.append(reinterpret_cast<const char *>(&finestra), sizeof finestra);
            gruppi[chiave].push_back(quint32(posto & Maschera));
        }
    }
    if (q.fallita())
        return false;
    CopiaPostgres c(db,
                    TrigrammiOrdinati::nomePosti(o.i),
                    {QStringLiteral("trigramma"),
                     QStringLiteral("inizio"),
                     QStringLiteral("fine"),
                     QStringLiteral("n"),
                     QStringLiteral("posti")});
    c.inviaMentreScrive(); // the read is over: the server stores pieces while the rest are cut
    QByteArray posti;
    for (auto &[k, v] : gruppi) {
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
        const qsizetype lunghezza = qsizetype(k.size() - sizeof(qint64));
        const QString trigramma = QString::fromUtf8(k.data(), lunghezza);
        qint64 finestra = 0;
        std::memcpy(&finestra, k.data() + lunghezza, sizeof finestra);
        const qint64 base = finestra << TrigrammiOrdinati::BitsFinestra;
        for (size_t da = 0; da < v.size(); da += TrigrammiOrdinati::PostiPerPezzo) {
            const size_t a = std::min(v.size(), da + TrigrammiOrdinati::PostiPerPezzo);
            posti = "{";
            for (size_t e = da; e < a; ++e) {
                if (e > da)
                    posti += ',';
                posti += QByteArray::number(v[e] - v[da]);
            }
            posti += '}';
            c.testo(trigramma);
            c.intero(base + v[da]);
            c.intero(base + v[a - 1]);
            c.intero(qint64(a - da));
            c.testo(QString::fromLatin1(posti));
            c.fineRiga();
        }
    }
    return c.chiudi();
}

} // namespace

bool TrigrammiOrdinati::completa(DatabaseAzienda &db, const QString &tabella, bool soli)
{
    // The rows that have no place yet, placed in one run of the trigger's own statements, under
    // its lock, and posted: a few among many into the pieces their places fall in (a piece they
    // would take past its size cut in even parts), many at once by every piece written anew.
    // Their keys are read first: the statements give them places one after the other.
    const DialettoSql &d = db.dialetto();
    if (d.motore() != MotoreDb::Postgres)
        return true;
    for (const IndiceTrigrammi *i : IndiciTrigrammi::dellaTabella(tabella))
        if (!colonna(*i).isEmpty() && !chiave(*i).isEmpty()) {
            const OrdinatoPostgres o(*i);
            // The new rows' columns the statements read and their blocks, each computed once.
            const QString nomeNuove = QStringLiteral("corvella_trigrammi_nuove"), nuove = DialettoSql::id(nomeNuove);
            const QString bloccoNuove = QStringLiteral("corvella_blocco");
            QStringList colonne;
            for (const QString &c : o.colonne)
                colonne << QStringLiteral("\"t\".") + c;
            const QString prepara
                = QStringLiteral("IF to_regclass('pg_temp.%8') IS NOT NULL THEN DROP TABLE pg_temp.%1; END IF; CREATE "
                                 "TEMP TABLE %1 ON COMMIT DROP AS SELECT %2, "
                                 "%3(CAST(\"t\".%4 AS text)) AS %5 FROM unnest(\"kk\") AS \"u\"(\"k\") JOIN %6 AS "
                                 "\"t\" ON \"t\".%7 = \"u\".\"k\"; ")
                      .arg(nuove,
                           colonne.join(QStringLiteral(", ")),
                           o.blocco,
                           o.ordine,
                           DialettoSql::id(bloccoNuove),
                           o.tabella,
                           o.chiave,
                           nomeNuove);
            // Places for nearly none of the rows (a first load): every row placed anew in one
            // statement, as when the index is made, each block then in order. Not when a block
            // could outgrow its numbers, which the rows' own placing handles.
            const qint64 ampiezza = qint64(1) << FunzioniSqlite::BitsPosto;
            // Alone on the table, the places' two indexes are made again over the new rows
            // rather than kept row by row (a seek of the case-blind key for each, several times
            // the cost of the sort), and come out packed; the places are written in the rows'
            // order, which is most often their keys'. Only when the table of places is free
            // at once: a workstation still reading it keeps the run on its indexes.
            QString numera = o.numeraTutte(soli);
            if (soli)
                numera = QStringLiteral(
                             "BEGIN LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE NOWAIT; SELECT \"c\".\"conname\" INTO "
                             "\"cp\" FROM pg_constraint AS \"c\" WHERE \"c\".\"conrelid\" = CAST('%2' AS regclass) "
                             "AND \"c\".\"contype\" = 'p'; SELECT \"c\".\"conname\" INTO \"cu\" FROM pg_constraint "
                             "AS \"c\" WHERE \"c\".\"conrelid\" = CAST('%2' AS regclass) AND \"c\".\"contype\" = "
                             "'u'; EXCEPTION WHEN lock_not_available THEN \"cp\" := NULL; END; IF \"cp\" IS NOT NULL "
                             "AND \"cu\" IS NOT NULL THEN EXECUTE format('ALTER TABLE %s DROP CONSTRAINT %I, DROP "
                             "CONSTRAINT %I', '%2', \"cp\", \"cu\"); END IF; %3; IF \"cp\" IS NOT NULL AND \"cu\" IS "
                             "NOT NULL THEN EXECUTE format('ALTER TABLE %s ADD CONSTRAINT %I PRIMARY KEY (\"chiave\") "
                             "WITH (fillfactor = 100), ADD CONSTRAINT %I UNIQUE (\"posto\") WITH (fillfactor = 100)', "
                             "'%2', \"cp\", \"cu\"); END IF")
                             .arg(o.luoghi,
                                  DialettoSql::id(DialettoPostgres::nomeFisico(nomeLuoghi(*i)))
                                      .replace(QLatin1Char('\''), QLatin1String("''")),
                                  numera);
            const QString tutte
                = QStringLiteral("IF (SELECT COUNT(*) FROM (SELECT 1 FROM %1 LIMIT cardinality(\"kk\") / 10 + 1) AS "
                                 "\"c\") <= cardinality(\"kk\") / 10 AND (SELECT COUNT(*) FROM %2) < %3 THEN DELETE "
                                 "FROM %4; DELETE FROM %1; DELETE FROM %5; DELETE FROM %6; %7; INSERT INTO %6 "
                                 "(\"blocco\", \"prossimo\") SELECT (\"posto\" >> %8) << %8, MAX(\"posto\") + 1 "
                                 "FROM %1 GROUP BY 1; PERFORM set_config('%9', 'si', true); ELSE ")
                      .arg(o.luoghi,
                           o.tabella,
                           QString::number(ampiezza),
                           o.posti,
                           o.disordinati,
                           o.prossimi,
                           numera,
                           QString::number(FunzioniSqlite::BitsPosto),
                           PezziDaRifare);
            const QStringList
                sql{QStringLiteral("SET LOCAL corvella.trigrammi_rimandati = 'no'"),
                    QStringLiteral("SELECT set_config('%1', 'no', true)").arg(PezziDaRifare),
                    d.sql(
                        QStringLiteral("DO $corpo$ DECLARE \"kk\" citext[]; \"rr\" record; \"bb\" int8[]; \"mm\" "
                                       "int8[]; \"nn\" int8[]; \"nrighe\" int8; \"cp\" name; \"cu\" name; BEGIN "
                                       "%1SELECT array_agg(\"t\".%2) INTO "
                                       "\"kk\" FROM %3 AS \"t\" WHERE NOT EXISTS (SELECT 1 FROM %4 WHERE \"chiave\" = "
                                       "\"t\".%2); IF \"kk\" IS NOT NULL THEN %7%5%6END IF; END IF; END $corpo$")
                            .arg(o.blocca(),
                                 o.chiave,
                                 o.tabella,
                                 o.luoghi,
                                 prepara,
                                 o.aggiungi(nuove + QStringLiteral(" AS \"r\""), true, bloccoNuove),
                                 tutte))};
            if (!db.eseguiTutti(sql))
                return false;
            Query f(db);
            if (!f.esegui(QStringLiteral("SELECT current_setting(?, true)"), {PezziDaRifare}) || !f.next())
                return false;
            if (f.valore(0).toString() == QLatin1String("si") && !rifaiPezzi(db, o))
                return false;
        }
    return true;
}

QString DialettoPostgres::filtroTrigrammi(const IndiceTrigrammi &i) const
{
    return QStringLiteral("CAST(%1 AS text) ILIKE ?").arg(i.espressione(id(i.tabella) + QLatin1Char('.')));
}

QString DialettoPostgres::sqlCambioPassword(const QString &password)
{
    // The verifier libpq's PQencryptPasswordConn would make: PBKDF2-SHA-256 over the password
    // (NFKC, as SASLprep leaves ordinary text), 4096 iterations, a random salt.
    const Crypto::Funzioni *c = Crypto::funzioni();
    if (!c)
        return {};
    const QByteArray pw = password.normalized(QString::NormalizationForm_KC).toUtf8();
    const QByteArray sale = ProtezioneDb::nuovoSale();
    constexpr int Iterazioni = 4096;
    QByteArray salata(32, '\0');
    c->PKCS5_PBKDF2_HMAC(pw.constData(),
                         int(pw.size()),
                         reinterpret_cast<const unsigned char *>(sale.constData()),
                         int(sale.size()),
                         Iterazioni,
                         c->EVP_sha256(),
                         int(salata.size()),
                         reinterpret_cast<unsigned char *>(salata.data()));
    const QByteArray chiaveClient = QMessageAuthenticationCode::hash("Client Key", salata, QCryptographicHash::Sha256);
    const QByteArray chiaveServer = QMessageAuthenticationCode::hash("Server Key", salata, QCryptographicHash::Sha256);
    const QByteArray memorizzata = QCryptographicHash::hash(chiaveClient, QCryptographicHash::Sha256);
    const QString verificatore = QStringLiteral("SCRAM-SHA-256$%1:%2$%3:%4")
                                     .arg(Iterazioni)
                                     .arg(QString::fromLatin1(sale.toBase64()),
                                          QString::fromLatin1(memorizzata.toBase64()),
                                          QString::fromLatin1(chiaveServer.toBase64()));
    return QStringLiteral("ALTER ROLE CURRENT_USER PASSWORD '") + verificatore + u'\'';
}

QString DialettoSql::likeSenzaMaiuscole(const QString &espr, const QString &modello) const
{
    return QStringLiteral("LOWER(") + espr + QStringLiteral(") LIKE LOWER(") + modello + QLatin1Char(')');
}

QString DialettoSqlite::likeSenzaMaiuscole(const QString &espr, const QString &modello) const
{
    return espr + QStringLiteral(" LIKE ") + modello;
}
