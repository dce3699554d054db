#include "shell/TabelleStandard.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/InserimentoRighe.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "warehouse/TabelleStandardMagazzino.h"

bool IsTabellaLocalitaVuota(DatabaseAzienda &db)
{
    Query q(db);
    return !(q.esegui(QStringLiteral("SELECT 1 FROM \"Localita\" LIMIT 1"), {}) && q.next());
}

bool CopiaTabellaLocalita(DatabaseAzienda &origine, DatabaseAzienda &destinazione)
{
    Query leggi(origine);
    if (!leggi.esegui(QStringLiteral("SELECT \"Codice\", \"Localita\", \"Provincia\", \"Cap\", \"ISTAT\" "
                                     "FROM \"Localita\" ORDER BY \"ID\""),
                      {}))
        return false;
    TransazioneAzienda tr(destinazione);
    // The target numbers the rows; blocks of rows keep the eight thousand standard places quick
    // on a server.
    const QStringList colonne{QStringLiteral("Codice"),
                              QStringLiteral("Localita"),
                              QStringLiteral("Provincia"),
                              QStringLiteral("Cap"),
                              QStringLiteral("ISTAT")};
    InserimentoRighe scrivi(destinazione, QStringLiteral("Localita"), colonne);
    while (leggi.next()) {
        QVariantList riga;
        for (const auto &c : colonne)
            riga << leggi.testo(c);
        if (!scrivi.aggiungi(riga))
            return false;
    }
    return scrivi.concludi() && tr.commit();
}

bool clsCaricaTabelleStandard::CaricaCauMagAutofatture()
{
    // The standard reasons ship with the program beside the template; the company gets them
    // through its own session.
    return dby && TabelleStandardMagazzino::CaricaCauMagAutofatture(*dby, true);
}
