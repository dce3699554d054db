// Writes the template database and the sample company's database at build time.
#include "core/db/CreazioneDatabase.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 4) {
        std::fprintf(stderr, "use: corvella_template Corvella.mdb DIMARCHI.MDB seed-folder\n");
        return 2;
    }
    QString errore;
    if (!CreazioneDatabase::creaFileSqlite(a.at(1), Schema::programma(), &errore)) {
        std::fprintf(stderr, "%s\n", qPrintable(errore));
        return 1;
    }
    ParametriConnessione p;
    p.percorso = a.at(2);
    if (!CreazioneDatabase::creaDaTemplate(p, a.at(1), &errore)) {
        std::fprintf(stderr, "%s\n", qPrintable(errore));
        return 1;
    }
    DatabaseAzienda db;
    if (!db.apri(p) || !CreazioneDatabase::caricaTsv(db, a.at(3), &errore)) {
        std::fprintf(stderr, "%s %s\n", qPrintable(errore), qPrintable(db.ultimoErrore().descrizione));
        db.chiudi();
        QFile::remove(a.at(2));
        return 1;
    }
    // The shipped files carry no WAL side files.
    Query q(db);
    (void) q.esegui(QStringLiteral("PRAGMA journal_mode=DELETE"), {});
    return 0;
}
