#include "shell/TabelleStandard.h"

#include "core/db/DatabaseAzienda.h"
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
    Query scrivi(destinazione);
    if (!scrivi.prepara(QStringLiteral("INSERT INTO \"Localita\" (\"Codice\", \"Localita\", \"Provincia\", \"Cap\", "
                                       "\"ISTAT\") VALUES (?, ?, ?, ?, ?)")))
        return false;
    while (leggi.next()) {
        for (const char *c : {"Codice", "Localita", "Provincia", "Cap", "ISTAT"})
            scrivi.aggiungi(leggi.testo(QLatin1String(c)));
        if (!scrivi.esegui())
            return false;
    }
    return tr.commit();
}

bool clsCaricaTabelleStandard::CaricaCauMagAutofatture()
{
    // The standard reasons ship with the program beside the template; the company gets them
    // through its own session.
    return dby && TabelleStandardMagazzino::CaricaCauMagAutofatture(*dby, true);
}
