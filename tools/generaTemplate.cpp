// Writes the template database and the sample company's database at build time.
#include "core/db/CreazioneDatabase.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

// The standard places: one row per post code of each municipality, in the list's order (by
// name), the cadastral code as the place code.
bool caricaLocalita(DatabaseAzienda &db, const QString &percorso, QString *errore)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) {
        *errore = percorso + QStringLiteral(": ") + f.errorString();
        return false;
    }
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &pe);
    // A document that failed to parse is null, so this one test covers both malformed JSON and a
    // top level that isn't an array.
    if (!doc.isArray()) {
        *errore = percorso + QStringLiteral(": ") + pe.errorString();
        return false;
    }
    // The commit is reached only after the last row has gone in; every earlier return leaves
    // without it.
    TransazioneAzienda tr(db);
    // SQL failures return false without filling errore; main prints the database's own last error
    // beside it for that case.
    Query q(db);
    if (!q.prepara(QStringLiteral("INSERT INTO \"Localita\" (\"Codice\", \"Localita\", \"Provincia\", \"Cap\", "
                                  "\"ISTAT\") VALUES (?, ?, ?, ?, ?)")))
        return false;
    for (const QJsonValue &v : doc.array()) {
        const QJsonObject c = v.toObject();
        const QString nome = c.value(QStringLiteral("nome")).toString();
        const QJsonArray cap = c.value(QStringLiteral("cap")).toArray();
        // An array element that isn't an object becomes an empty one and is refused here too, as
        // it has no name.
        if (nome.isEmpty() || cap.isEmpty()) {
            *errore = percorso + QStringLiteral(": comune senza nome o senza CAP: ") + nome;
            return false;
        }
        // A place with post codes 00118 and 00119 gives two rows that differ only in Cap. Values
        // bind by position, so this order must match the column list: codiceCatastale goes to
        // Codice, while codice goes to ISTAT.
        for (const QJsonValue &n : cap) {
            q.aggiungi(c.value(QStringLiteral("codiceCatastale")).toString())
                .aggiungi(nome)
                .aggiungi(c.value(QStringLiteral("sigla")).toString())
                .aggiungi(n.toString())
                .aggiungi(c.value(QStringLiteral("codice")).toString());
            if (!q.esegui())
                return false;
        }
    }
    return tr.commit();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    // The program name counts as the first argument, so four real ones make five. Wrong usage
    // exits with 2, a failed step with 1.
    if (a.size() != 5) {
        std::fprintf(stderr, "use: corvella_template Corvella.mdb DIMARCHI.MDB seed-folder places.json\n");
        return 2;
    }
    QString errore;
    if (!CreazioneDatabase::creaFileSqlite(a.at(1), Schema::programma(), &errore)) {
        std::fprintf(stderr, "%s\n", qPrintable(errore));
        return 1;
    }
    {
        ParametriConnessione t;
        t.percorso = a.at(1);
        // The inner block ends this connection's scope before the file serves as the template
        // below. The model rows come from a folder next to the seed folder: seeds/demo leads to
        // seeds/modello.
        DatabaseAzienda modello;
        // The template's own rows (the layout designer's catalogues) sit beside the sample's seeds.
        if (!modello.apri(t) || !caricaLocalita(modello, a.at(4), &errore)
            || !CreazioneDatabase::caricaTsv(modello, QDir(a.at(3)).filePath(QStringLiteral("../modello")), &errore)) {
            std::fprintf(stderr, "%s %s\n", qPrintable(errore), qPrintable(modello.ultimoErrore().descrizione));
            // Closed before the removal, since Windows won't delete a file that is still open.
            // Removing it keeps a half-filled template from passing for a finished one.
            modello.chiudi();
            QFile::remove(a.at(1));
            return 1;
        }
        Query q(modello);
        (void) q.esegui(QStringLiteral("PRAGMA journal_mode=DELETE"), {});
    }
    ParametriConnessione p;
    p.percorso = a.at(2);
    // Must follow the block above, so that the sample starts from a template that already has its
    // places and model rows.
    if (!CreazioneDatabase::creaDaTemplate(p, a.at(1), &errore)) {
        std::fprintf(stderr, "%s\n", qPrintable(errore));
        return 1;
    }
    DatabaseAzienda db;
    if (!db.apri(p) || !CreazioneDatabase::caricaTsv(db, a.at(3), &errore)) {
        std::fprintf(stderr, "%s %s\n", qPrintable(errore), qPrintable(db.ultimoErrore().descrizione));
        db.chiudi();
        // Only the sample is removed; the template was completed earlier and stays.
        QFile::remove(a.at(2));
        return 1;
    }
    // The shipped files carry no WAL side files.
    Query q(db);
    (void) q.esegui(QStringLiteral("PRAGMA journal_mode=DELETE"), {});
    return 0;
}
