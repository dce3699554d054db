/*
 * Reads and writes the program's settings in three places: the "Riferimenti standard" table, key
 * files of "key=value" lines, and the user's own print settings. Table settings go through leggi
 * and scrivi, which differ only by the column asked for, text or memo. PrecaricaRiferimenti can
 * fill a memory with many settings in one go; leggi then answers from it without a query, and a
 * successful write updates it through scritto. Overloads without a database use the session's.
 * Print settings are loaded into the session by LeggiParametriStampa.
 */
#include "core/Impostazioni.h"

#include "core/Ambiente.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Percorsi.h"
#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/TestoAnsi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/IstruzionePostgres.h"
#include "core/db/LetturaPerElenco.h"
#include "core/db/MemoriaLetture.h"
#include "core/db/Query.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSettings>

namespace {

const QString Tabella = QStringLiteral("Riferimenti standard");
const QString ColonnaNome = QStringLiteral("Nome riferimento");
const QString ColonnaValore = QStringLiteral("Valore riferimento");
const QString ColonnaMemo = QStringLiteral("Valore riferimento memo");

// A setting read beforehand: both value columns of its row, or no row.
struct RiferimentoLetto
{
    // False is an answer too: the row was looked for and does not exist, so readers give their
    // default without asking the database again.
    bool trovato = false;
    QString valore, memo;
};

// Trimmed and case-folded, so that " Font " and "font" share one entry. The prefix keeps settings
// apart from whatever else the same memory holds.
QString chiaveLetto(const QString &nome)
{
    return QStringLiteral("Riferimento\x01") + TrimSpazi(nome).toCaseFolded();
}

// Null when there is no memory for this database or the name was not loaded beforehand; the caller
// then has to ask the database.
const RiferimentoLetto *riferimentoLetto(DatabaseAzienda &db, const QString &nome)
{
    MemoriaLetture *memoria = MemoriaLetture::di(db, MemoriaLetture::Ambito::Stampe);
    return memoria ? memoria->trova<RiferimentoLetto>(chiaveLetto(nome)) : nullptr;
}

QString leggi(DatabaseAzienda &db, const QString &colonna, const QString &nome, const QString &predefinito)
{
    // The default stands in for a missing row or a failed read, never for a row whose value is
    // empty.
    if (const RiferimentoLetto *l = riferimentoLetto(db, nome))
        return !l->trovato ? predefinito : colonna == ColonnaValore ? l->valore : l->memo;
    Query q(db);
    // Only the column is pasted into the text, and it is one of the constants above; the name is
    // bound.
    const bool ok = q.esegui(QStringLiteral(
                                 "SELECT \"%1\" FROM \"Riferimenti standard\" WHERE \"Nome riferimento\" = ?")
                                 .arg(colonna),
                             {TrimSpazi(nome)});
    const QString r = ok && q.next() ? q.testo(colonna) : predefinito;
    DBIdle(db);
    return r;
}

// Stored under the trimmed name: the readers look for it trimmed.
std::pair<QString, QVariantList> scrittura(DatabaseAzienda &db,
                                           const QString &colonna,
                                           const QString &nome,
                                           const QString &valore)
{
    // Names one value column only, so the same statement serves the text and the memo without
    // carrying the other along.
    return {db.dialetto().upsert(Tabella, {ColonnaNome, colonna}, {ColonnaNome}), {TrimSpazi(nome), valore}};
}

void scritto(DatabaseAzienda &db, const QString &colonna, const QString &nome, const QString &valore)
{
    // Only a name already in memory is updated. A new entry made here would know just the column
    // written and would pass the other off as empty, so a name not loaded is left for the database
    // to answer.
    if (const RiferimentoLetto *l = riferimentoLetto(db, nome)) {
        // Starts from a copy of the entry, so that writing the text keeps the memo read earlier
        // and the other way round.
        RiferimentoLetto scritto = *l;
        scritto.trovato = true;
        (colonna == ColonnaValore ? scritto.valore : scritto.memo) = valore;
        MemoriaLetture::di(db, MemoriaLetture::Ambito::Stampe)->conserva(chiaveLetto(nome), scritto);
    }
}

bool scrivi(DatabaseAzienda &db, const QString &colonna, const QString &nome, const QString &valore)
{
    const auto [sql, valori] = scrittura(db, colonna, nome, valore);
    Query q(db);
    const bool ok = q.esegui(sql, valori);
    DBIdle(db);
    // The memory follows only a write that succeeded; after a failure it still matches what the
    // table holds.
    if (ok)
        scritto(db, colonna, nome, valore);
    return ok;
}

} // namespace

// Reads many settings at once for the code that asks for them one by one afterwards. It does
// nothing when no memory is there to keep them, and later reads then query as usual.
void PrecaricaRiferimenti(DatabaseAzienda &db, const QStringList &nomi)
{
    MemoriaLetture *memoria = MemoriaLetture::di(db, MemoriaLetture::Ambito::Stampe);
    if (!memoria)
        return;
    QVariantList chiesti;
    for (const QString &n : nomi)
        chiesti << TrimSpazi(n);
    QHash<QString, RiferimentoLetto> letti;
    // Taken before the reading, to tell below whether any statement failed in the meantime.
    const quint64 fallite = IstruzioniFallite();
    // arg with several values fills all the places in one pass and does not look into what it
    // inserts, so the "%1" put in place of %4 survives in the text, as the spot for the list of
    // names.
    const bool ok = LeggiPerElenco(db,
                                   QStringLiteral("SELECT \"%1\", \"%2\", \"%3\" FROM \"Riferimenti standard\" WHERE "
                                                  "\"%1\" IN (%4)")
                                       .arg(ColonnaNome, ColonnaValore, ColonnaMemo, QStringLiteral("%1")),
                                   {},
                                   chiesti,
                                   [&letti](Query &q) {
                                       // The key has to come out the same as chiaveLetto's, or the
                                       // lookup at the end would take a row that was read for a
                                       // missing one.
                                       letti.insert(QStringLiteral("Riferimento\x01")
                                                        + q.testo(ColonnaNome).toCaseFolded(),
                                                    {true, q.testo(ColonnaValore), q.testo(ColonnaMemo)});
                                   });
    DBIdle(db);
    // After a failure nothing is kept: names from a part that was not read would be remembered as
    // having no row, and their readers would get the default in place of the stored value.
    if (!ok || IstruzioniFallite() != fallite)
        return;
    // Goes through the names asked for, not the rows found: a name without a row gets a default
    // RiferimentoLetto, with trovato false.
    for (const QString &n : nomi)
        memoria->conserva(chiaveLetto(n), letti.value(chiaveLetto(n)));
}

QString LeggiRiferimento(DatabaseAzienda &db, const QString &nome, const QString &predefinito)
{
    return leggi(db, ColonnaValore, nome, predefinito);
}

QString LeggiRiferimento(const QString &nome, const QString &predefinito)
{
    return LeggiRiferimento(Sessione::corrente().database(), nome, predefinito);
}

QString LeggiRiferimentoMemo(DatabaseAzienda &db, const QString &nome, const QString &predefinito)
{
    return leggi(db, ColonnaMemo, nome, predefinito);
}

QString LeggiRiferimentoMemo(const QString &nome, const QString &predefinito)
{
    return LeggiRiferimentoMemo(Sessione::corrente().database(), nome, predefinito);
}

// For callers that handle a failure themselves: the result is the only sign of it, while
// ScriviRiferimento also shows the database's error.
bool ScriviRiferimentoTacito(DatabaseAzienda &db, const QString &nome, const QString &valore)
{
    return scrivi(db, ColonnaValore, nome, valore);
}

bool ScriviRiferimento(DatabaseAzienda &db, const QString &nome, const QString &valore)
{
    if (scrivi(db, ColonnaValore, nome, valore))
        return true;
    avvisi().beep();
    avvisi().messaggio(QStringLiteral("Errore non gestito. Codice: ") + QString::number(db.ultimoErrore().numero)
                           + QLatin1Char('\n') + db.ultimoErrore().spiegazione(),
                       QStringLiteral("Errore"),
                       Avvisi::Icona::Avviso);
    return false;
}

// Only queues the statement. The memory of settings keeps its earlier value until
// RiferimentoScrittoInFila is called with the same name and value.
void AccodaScritturaRiferimento(DatabaseAzienda &db, FilaPostgres &fila, const QString &nome, const QString &valore)
{
    const auto [sql, valori] = scrittura(db, ColonnaValore, nome, valore);
    // An upsert of values: kept prepared.
    (void) fila.aggiungi(sql, valori, true);
}

// To be called once the queued write has gone through: any sooner, readers could be given a value
// the table does not hold yet.
void RiferimentoScrittoInFila(DatabaseAzienda &db, const QString &nome, const QString &valore)
{
    scritto(db, ColonnaValore, nome, valore);
}

bool ScriviRiferimento(const QString &nome, const QString &valore)
{
    return ScriviRiferimento(Sessione::corrente().database(), nome, valore);
}

bool ScriviRiferimentoMemo(DatabaseAzienda &db, const QString &nome, const QString &valore)
{
    return scrivi(db, ColonnaMemo, nome, valore);
}

bool ScriviRiferimentoMemo(const QString &nome, const QString &valore)
{
    return ScriviRiferimentoMemo(Sessione::corrente().database(), nome, valore);
}

// Puts the workstation's identifier before the name, so each workstation has a row of its own in
// the shared table.
QString NomeRiferimentoPostazione(const QString &impostazione)
{
    return Sessione::corrente().IdPostazione + QStringLiteral(" - ") + impostazione;
}

// Keyed by computer name, grid and column: "PC1", "Clienti" and 3 give "PC1-Clienti-Colonna 3".
// Changing the pattern would orphan the rows already stored.
QString NomeRiferimentoColonna(const QString &griglia, int colonna)
{
    return NomeComputer() + QLatin1Char('-') + griglia + QStringLiteral("-Colonna ") + QString::number(colonna);
}

// ---- Key files -------------------------------------------------------------------------------

namespace {

// Compares the start of the line with the key, ignoring case. The key arrives with its "=", so the
// sign must follow the name at once: "porta=" meets "PORTA=COM1" but not "PORTA =COM1".
bool corrisponde(const QString &riga, const QString &chiave)
{
    return TrimSpazi(riga.left(chiave.size())).toUpper() == TrimSpazi(chiave).toUpper();
}

} // namespace

QString GetKeyIni(const QString &percorso, QString chiave, bool silenzioso)
{
    Q_UNUSED(silenzioso) // a missing file is never reported
    if (percorso.isEmpty() || chiave.isEmpty())
        return {};
    // The "=" makes the match end with the name: without it "PORTA" would also meet "PORTA2=...".
    if (!chiave.endsWith(QLatin1Char('=')))
        chiave += QLatin1Char('=');
    QFile f(RisolviNomeFile(percorso));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString valore;
    // The search runs over the whole file without regard to section headings, and the last
    // matching line wins.
    for (const QString &riga : TestoAnsi::righe(f.readAll()))
        if (corrisponde(riga, chiave))
            valore = TrimSpazi(riga.mid(chiave.size()));
    return valore;
}

bool ScriviChiaveIni(const QString &percorso, QString chiave, const QString &valore)
{
    if (percorso.isEmpty() || chiave.isEmpty())
        return false;
    if (!chiave.endsWith(QLatin1Char('=')))
        chiave += QLatin1Char('=');
    const QString file = RisolviNomeFile(percorso);
    QStringList righe;
    // A file that does not exist is no error: the list stays empty and the file is created with
    // this one key.
    if (QFileInfo::exists(file)) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return false; // there but unreadable: never replace what could not be read
        righe = TestoAnsi::righe(f.readAll());
    }
    bool trovata = false;
    // Goes on after the first match and rewrites each one: GetKeyIni returns the last, so changing
    // only the first could leave the old value in force.
    for (QString &riga : righe)
        if (corrisponde(riga, chiave)) {
            riga = riga.left(chiave.size()) + valore; // the key keeps the spelling found
            trovata = true;
        }
    if (!trovata)
        righe.append(chiave + valore);
    return ScriviFileAtomico(file, TestoAnsi::unisciRighe(righe));
}

QString FileConvers()
{
    return Ambiente::cartellaProgramma() + QStringLiteral("/convers.ini");
}

QString FileBarcode()
{
    return Ambiente::cartellaProgramma() + QStringLiteral("/barcode.ini");
}

QString FileVelograf()
{
    return Ambiente::cartellaProgramma() + QStringLiteral("/Velograf.ini");
}

// ---- Print settings --------------------------------------------------------------------------

namespace {

const QString GruppoStampa = QStringLiteral("Parametri Stampa");

// Read as text and then converted, so a missing entry, an empty one or one like "7a" gives the
// default, while a stored 0 is kept.
int intero(const QSettings &s, const QString &chiave, int predefinito)
{
    bool ok = false;
    const int n = s.value(chiave).toString().trimmed().toInt(&ok);
    return ok ? n : predefinito;
}

} // namespace

void LeggiParametriStampa()
{
    // Organization, application and group must be the same here and in ScriviParametriStampa, or
    // what one stores the other will not find.
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Corvella"), QStringLiteral("Corvella"));
    s.beginGroup(GruppoStampa);
    Sessione &ss = Sessione::corrente();
    const QString font = s.value(QStringLiteral("FontName")).toString();
    ss.stampa.FontNameStampa = font.isEmpty() ? QStringLiteral("Courier New") : font;
    ss.stampa.FontSizeStampa = intero(s, QStringLiteral("FontSize"), 7);
    // Only 1 turns the style on; any other number, or a missing entry, leaves it off.
    ss.stampa.FontBoldStampa = intero(s, QStringLiteral("FontBold"), 0) == 1;
    ss.stampa.FontItalicStampa = intero(s, QStringLiteral("FontItalic"), 0) == 1;
    ss.stampa.RighePaginaStampa = intero(s, QStringLiteral("RighePagina"), 110);
}

// Stores the values without touching the session: the running program sees them after the next
// LeggiParametriStampa. Numbers and flags are written as text, the form that intero reads back.
void ScriviParametriStampa(const QString &fontName, int fontSize, bool grassetto, bool corsivo, int righePagina)
{
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Corvella"), QStringLiteral("Corvella"));
    s.beginGroup(GruppoStampa);
    s.setValue(QStringLiteral("FontName"), fontName);
    s.setValue(QStringLiteral("FontSize"), QString::number(fontSize));
    s.setValue(QStringLiteral("FontBold"), grassetto ? QStringLiteral("1") : QStringLiteral("0"));
    s.setValue(QStringLiteral("FontItalic"), corsivo ? QStringLiteral("1") : QStringLiteral("0"));
    s.setValue(QStringLiteral("RighePagina"), QString::number(righePagina));
}
