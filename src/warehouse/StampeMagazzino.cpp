/*
 * Prints the deposit list and the movement-reason list by pairing an SQL statement with a layout
 * and handing both to StampaArchivio. The statements come from the Depositi and CausaliMagazzino
 * classes, and each object also supplies the database the print runs on. Both prints carry the
 * firm's heading line, built in one helper that the two public overloads share. The result of
 * StampaArchivio::stampa is returned unchanged.
 */
#include "warehouse/StampeMagazzino.h"

#include "core/ricerche/RicercheAzienda.h"
#include "printing/StampaArchivio.h"
#include "warehouse/CausaliMagazzino.h"
#include "warehouse/Depositi.h"

namespace StampeMagazzino {

namespace {

QString elaborato(DatabaseAzienda &db)
{
    // Only the name is trimmed, so stray blanks around it don't widen the gap before " P.IVA: ".
    return QStringLiteral("Elaborato presso: ") + GetRagioneSocialeAzienda(db).trimmed() + QStringLiteral(" P.IVA: ")
           + GetPartitaIvaAzienda(db);
}

} // namespace

QString elaboratoPresso(CausaliMagazzino &causali)
{
    return elaborato(causali.db());
}

QString elaboratoPresso(DatabaseAzienda &db)
{
    return elaborato(db);
}

bool stampaDepositi(Depositi &depositi,
                    const QString &da,
                    const QString &a,
                    const QString &descrizioneDa,
                    const QString &descrizioneA,
                    QObject *finestra)
{
    IstruzioneReport istruzione;
    // The statement and its values are filled together here, before the print gets them as one
    // instruction. The same two bounds go to the heading as @dacodice and @acodice.
    istruzione.sql = Depositi::sqlStampa(da, a, istruzione.valori);
    return StampaArchivio::stampa(depositi.db(),
                                  TitoloDepositi,
                                  QStringLiteral("Stampa depositi.xml"),
                                  istruzione,
                                  {{QStringLiteral("@dacodice"), da},
                                   {QStringLiteral("@acodice"), a},
                                   {QStringLiteral("@dadescrizione"), descrizioneDa},
                                   {QStringLiteral("@adescrizione"), descrizioneA},
                                   {QStringLiteral("@elaboratopresso"), elaborato(depositi.db())}},
                                  finestra);
}

bool stampaCausali(CausaliMagazzino &causali, QObject *finestra)
{
    return StampaArchivio::stampa(causali.db(),
                                  TitoloCausali,
                                  QStringLiteral("Stampa causali magazzino.xml"),
                                  {CausaliMagazzino::sqlStampa(), {}},
                                  {{QStringLiteral("@elaboratopresso"), elaborato(causali.db())}},
                                  finestra);
}

} // namespace StampeMagazzino
