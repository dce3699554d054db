/*
 * Looks up tables, columns and views by name and alters columns with DDL run through
 * DatabaseAzienda. The column changes first turn the requested table name into the catalogue's own
 * spelling. A type change or a forced widening carries the values through a temporary column
 * inside one transaction, so a failed step undoes the earlier ones. Plain widening rewrites only
 * the declared width, and goes on to the forced path when that fails and the user agrees.
 */
#include "core/db/ModificheSchema.h"

#include "core/Avvisi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"

#include <QRegularExpression>

namespace {

const QString CampoTemporaneo = QStringLiteral("AlterTempField");

// The result points into the list passed in, so a caller that keeps it must keep the list alive as
// well.
const InfoColonna *trovaColonna(const QList<InfoColonna> &colonne, const QString &nome)
{
    for (const auto &c : colonne)
        if (c.nome.trimmed().compare(nome.trimmed(), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// An unknown table gives back its trimmed name and no error; it is left to the statements that
// follow to fail on it.
QString nomeReale(DatabaseAzienda &db, const QString &tabella)
{
    for (const auto &t : db.tabelle())
        if (t.compare(tabella.trimmed(), Qt::CaseInsensitive) == 0)
            return t;
    return tabella.trimmed();
}

Tabella soloNome(const QString &tabella)
{
    Tabella t;
    t.nome = tabella;
    return t;
}

bool eliminaColonna(DatabaseAzienda &db, const QString &tabella, const QString &campo)
{
    return db.esegui(
        QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(DialettoSql::id(tabella), DialettoSql::id(campo)));
}

bool aggiungiColonna(DatabaseAzienda &db, const QString &tabella, const Colonna &c)
{
    return db.eseguiTutti(db.dialetto().ddlAggiungiColonna(soloNome(tabella), c));
}

// The statement shown to the user when the engine refuses the new width.
QString istruzioneDimensione(const QString &tabella, const QString &campo, const QString &dimensione)
{
    return QStringLiteral("ALTER TABLE [%1] ALTER COLUMN [%2] TEXT(%3);").arg(tabella, campo, dimensione.trimmed());
}

// The declared width is the program's own note (SQLite: the column's declared type, PostgreSQL:
// the column's comment); neither engine stores the text differently, so the rows stay as
// they are. SQLite edits its schema text as its documentation allows for changes that keep
// the file format.
bool cambiaDimensioneDichiarata(DatabaseAzienda &db, const QString &tabella, const QString &campo, int dimensione)
{
    if (db.motore() == MotoreDb::Postgres) {
        // In a savepoint of its own: a failed statement must not spoil the caller's transaction.
        if (!db.iniziaTransazione())
            return false;
        if (db.esegui(QStringLiteral("COMMENT ON COLUMN %1.%2 IS 'TEXT(%3)'")
                          .arg(DialettoSql::id(tabella), DialettoSql::id(campo))
                          .arg(dimensione)))
            return db.confermaTransazione();
        db.annullaTransazione();
        return false;
    }
    Query q(db);
    if (!q.esegui(QStringLiteral(
                      "SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                  {tabella})
        || !q.next())
        return false;
    // The stored spelling is needed because the UPDATE below compares the name exactly, while this
    // SELECT ignores case.
    const QString nome = q.valore(0).toString();
    QString ddl = q.valore(1).toString();
    QString campoQuotato = campo;
    campoQuotato.replace(QLatin1Char('"'), QLatin1String("\"\""));
    // Group 1 is everything up to the digits and group 2 the closing bracket, so in "Note"
    // VARCHAR(20) only the 20 is replaced. A column declared in any other form does not match, and
    // the function then fails with the schema untouched.
    const QRegularExpression re(QStringLiteral("(\"%1\"\\s+VARCHAR\\()\\d+(\\))")
                                    .arg(QRegularExpression::escape(campoQuotato)),
                                QRegularExpression::CaseInsensitiveOption);
    if (!re.match(ddl).hasMatch()) {
        db.impostaErrore({ErroreDb::ErroreGenerico, QStringLiteral("declared type not found")});
        return false;
    }
    // For a width of 80 the replacement text is \180\2. Qt reads a second digit into a group
    // number only when such a group exists; with two groups \18 cannot be one, so it means group 1
    // followed by 80. Adding many more groups to the pattern would break this.
    ddl.replace(re, QStringLiteral("\\1%1\\2").arg(dimensione));
    Query v(db);
    if (!v.esegui(QStringLiteral("PRAGMA schema_version"), {}) || !v.next())
        return false;
    const qint64 versione = v.valore(0).toLongLong();
    if (!db.iniziaTransazione())
        return false;
    // The order counts: SQLite accepts an UPDATE of sqlite_master only with writable_schema on,
    // and the raised schema_version (41 becomes 42) makes connections drop their cached schema and
    // read the new text. The first failure skips the rest, but writable_schema is switched off
    // either way.
    const bool ok = db.esegui(QStringLiteral("PRAGMA writable_schema = ON"))
                    && db.esegui(QStringLiteral("UPDATE sqlite_master SET sql = ? WHERE type = 'table' AND name = ?"),
                                 {ddl, nome})
                    && db.esegui(QStringLiteral("PRAGMA schema_version = %1").arg(versione + 1));
    (void) db.esegui(QStringLiteral("PRAGMA writable_schema = OFF"));
    if (!ok) {
        db.annullaTransazione();
        return false;
    }
    return db.confermaTransazione();
}

} // namespace

bool EsisteTabella(DatabaseAzienda &db, const QString &tabella)
{
    const QString cercata = tabella.trimmed();
    for (const auto &t : db.tabelle())
        if (t.trimmed().compare(cercata, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool EsisteCampo(DatabaseAzienda &db, const QString &campo, const QString &tabella)
{
    return trovaColonna(db.colonne(nomeReale(db, tabella)), campo) != nullptr;
}

bool EliminaQuery(DatabaseAzienda &db, const QString &nome)
{
    Query q(db);
    // Names are compared here and not in SQL, so both engines ignore case in the same way and the
    // DROP uses the stored spelling. On PostgreSQL only the current schema is searched.
    const QString sql = db.motore() == MotoreDb::Postgres
                            ? QStringLiteral("SELECT table_name FROM information_schema.views "
                                             "WHERE table_schema = current_schema() ORDER BY table_name")
                            : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view' ORDER BY name");
    if (!q.esegui(sql, {}))
        return false;
    while (q.next()) {
        const QString vista = q.valore(0).toString();
        if (vista.compare(nome.trimmed(), Qt::CaseInsensitive) == 0)
            return db.esegui(QStringLiteral("DROP VIEW ") + DialettoSql::id(vista));
    }
    return true;
}

// Adds the work column, fills it, drops the original, adds it again with the new type, copies the
// values back and drops the work column. Each step runs only while ok holds; a failure skips the
// rest and ends at the rollback and the message.
bool AlterFieldType(DatabaseAzienda &db, const QString &tabellaRichiesta, const QString &campo, TipoColonna tipo)
{
    const QString tabella = nomeReale(db, tabellaRichiesta);
    const QList<InfoColonna> colonne = db.colonne(tabella);
    const InfoColonna *origine = trovaColonna(colonne, campo);
    // A currency value of 125000 stands for 12.5, so it must be divided on its way to a floating
    // type. The divisor is written 10000.0 because an integer one would cut the result to 12.
    const bool daValuta = origine && origine->tipo == TipoColonna::Valuta
                          && (tipo == TipoColonna::Doppio || tipo == TipoColonna::Singolo);
    Colonna nuova;
    nuova.tipo = tipo;
    bool ok = db.iniziaTransazione();
    // A run interrupted half-way leaves the work column behind.
    if (ok && trovaColonna(colonne, CampoTemporaneo))
        ok = eliminaColonna(db, tabella, CampoTemporaneo);
    const QString t = DialettoSql::id(tabella), f = DialettoSql::id(campo), tmp = DialettoSql::id(CampoTemporaneo);
    if (ok) {
        nuova.nome = CampoTemporaneo;
        ok = aggiungiColonna(db, tabella, nuova);
    }
    if (ok)
        ok = db.esegui(
            QStringLiteral("UPDATE %1 SET %2 = %3").arg(t, tmp, daValuta ? f + QStringLiteral(" / 10000.0") : f));
    // The original goes only once its values are in the work column, and it must go before its
    // name can be added again.
    ok = ok && eliminaColonna(db, tabella, campo);
    if (ok) {
        nuova.nome = origine ? origine->nome : campo;
        ok = aggiungiColonna(db, tabella, nuova);
    }
    // Copied back as it stands: a currency amount was already divided on its way into the work
    // column.
    ok = ok && db.esegui(QStringLiteral("UPDATE %1 SET %2 = %3").arg(t, f, tmp));
    ok = ok && eliminaColonna(db, tabella, CampoTemporaneo);
    if (ok && db.confermaTransazione())
        return true;
    // Copied before the rollback, so the message reports the step that failed whatever the
    // rollback leaves as last error.
    const ErroreDb e = db.ultimoErrore();
    db.annullaTransazione();
    avvisi().beep();
    mostraAvviso(QStringLiteral("Errore non gestito: %1 %2\r\nCampo : %3.%4")
                     .arg(e.numero)
                     .arg(e.descrizione, tabella, campo),
                 QStringLiteral("Metodo AlterFieldType"));
    return false;
}

bool AlterTextFieldSize(DatabaseAzienda &db,
                        const QString &tabellaRichiesta,
                        const QString &campo,
                        const QString &dimensione,
                        QStringList *rapporto)
{
    const QString tabella = nomeReale(db, tabellaRichiesta);
    bool numerica = false;
    const int n = dimensione.trimmed().toInt(&numerica);
    // Only a whole number from 1 to 255 is tried in place: " 80 " is read as 80, while "abc" or
    // 300 goes straight to the question.
    if (numerica && n > 0 && n <= 255 && cambiaDimensioneDichiarata(db, tabella, campo, n))
        return true;
    const QString istruzione = istruzioneDimensione(tabella, campo, dimensione);
    avvisi().beep();
    if (chiediSiNo(QStringLiteral("Risorse insufficienti per eseguire la seguente istruzione: ") + istruzione
                       + QStringLiteral("\rSi desidera provare a forzare l'operazione (prima di rispondere si occorre "
                                        "aver eseguito delle copie sicure)?"),
                   QStringLiteral("Metodo AlterTextFieldSize")))
        return AlterTextFieldSizeForced(db, tabella, campo, numerica ? n : 0, rapporto);
    if (rapporto)
        *rapporto << QStringLiteral("Eseguire manualmente le seguenti istruzioni : ") + istruzione;
    return false;
}

bool AlterTextFieldSizeForced(
    DatabaseAzienda &db, const QString &tabellaRichiesta, const QString &campo, int dimensione, QStringList *rapporto)
{
    const QString tabella = nomeReale(db, tabellaRichiesta);
    const InfoColonna *c = nullptr;
    const QList<InfoColonna> colonne = db.colonne(tabella);
    c = trovaColonna(colonne, campo);
    // A missing column also counts as done. Widths are never reduced: asking for 50 on a column
    // declared 80 changes nothing.
    if (!c || c->tipo != TipoColonna::Testo || c->dimensione >= dimensione)
        return true;
    const QString nome = c->nome;
    const QString temporaneo = QStringLiteral("temp_") + nome;
    bool ok = dimensione > 0 && dimensione <= 255 && db.iniziaTransazione();
    // A width such as 300 stops the line above before any statement runs, so there may be no error
    // to show; this one gives the final message its text, TEXT(300).
    if (!ok && db.ultimoErrore().numero == ErroreDb::Nessuno)
        db.impostaErrore({ErroreDb::ValoreNonValido, QStringLiteral("TEXT(%1)").arg(dimensione)});
    // Kept apart from ok, which a later step may clear: the rollback must run only if the
    // transaction was opened.
    const bool inTransazione = ok;
    // The table's indexes go first: a column in an index cannot be dropped.
    const QList<InfoIndice> indici = db.indici(tabella);
    for (auto it = indici.crbegin(); ok && it != indici.crend(); ++it) {
        if (it->primario)
            continue;
        // The index may exist under the dialect's physical name or under its plain one; IF EXISTS
        // makes the name not in use a no-op instead of a failure.
        ok = db.esegui(QStringLiteral("DROP INDEX IF EXISTS ")
                       + DialettoSql::id(db.dialetto().nomeIndiceFisico(tabella, it->nome)))
             && db.esegui(QStringLiteral("DROP INDEX IF EXISTS ") + DialettoSql::id(it->nome));
    }
    if (ok) {
        Colonna nuova;
        nuova.nome = temporaneo;
        nuova.tipo = TipoColonna::Testo;
        nuova.dimensione = dimensione;
        ok = aggiungiColonna(db, tabella, nuova);
    }
    ok = ok
         && db.esegui(QStringLiteral("UPDATE %1 SET %2 = %3")
                          .arg(DialettoSql::id(tabella), DialettoSql::id(temporaneo), DialettoSql::id(nome)));
    ok = ok && eliminaColonna(db, tabella, nome);
    // The rename needs the name freed by the drop just before, and spares the second copy that
    // AlterFieldType makes.
    ok = ok
         && db.esegui(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                          .arg(DialettoSql::id(tabella), DialettoSql::id(temporaneo), DialettoSql::id(nome)));
    if (ok && db.confermaTransazione()) {
        if (rapporto)
            *rapporto << QStringLiteral("Cambiata la dimesione del campo %1 in modo forzato a %2 caratteri.")
                             .arg(nome)
                             .arg(dimensione);
        return true;
    }
    const ErroreDb e = db.ultimoErrore();
    if (inTransazione)
        db.annullaTransazione();
    mostraErrore(QStringLiteral("%1\r\n%2\r\nAlterTextFieldSizeForced").arg(e.numero).arg(e.descrizione),
                 QStringLiteral("Corvella"));
    if (rapporto)
        *rapporto << QStringLiteral("Errore mentre si è cercato di modificare la dimensione del campo ") + nome
                         + QStringLiteral(", cambiare la dimensione del campo manualmente.");
    return false;
}
