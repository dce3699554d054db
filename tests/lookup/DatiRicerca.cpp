#include "DatiRicerca.h"

#include "core/db/Query.h"

namespace DatiRicerca {

bool inserisci(DatabaseAzienda &db, const QString &tabella, const QStringList &colonne, const QVariantList &valori)
{
    QStringList nomi, segni;
    for (const auto &c : colonne) {
        nomi << QLatin1Char('"') + c + QLatin1Char('"');
        segni << QStringLiteral("?");
    }
    Query q(db);
    return q.esegui(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                        .arg(tabella, nomi.join(QStringLiteral(", ")), segni.join(QStringLiteral(", "))),
                    valori);
}

bool depositi(DatabaseAzienda &db)
{
    const QStringList col{QStringLiteral("Deposito"), QStringLiteral("Descrizione"), QStringLiteral("Proprietà merce")};
    return inserisci(db,
                     QStringLiteral("Depositi"),
                     col,
                     {QStringLiteral("01"), QStringLiteral("Magazzino centrale"), 1})
           && inserisci(db,
                        QStringLiteral("Depositi"),
                        col,
                        {QStringLiteral("02"), QStringLiteral("Deposito dell'Orso"), 1})
           && inserisci(db,
                        QStringLiteral("Depositi"),
                        col,
                        {QStringLiteral("03"), QStringLiteral("Merce al 50% di sconto"), 1})
           && inserisci(db, QStringLiteral("Depositi"), col, {QStringLiteral("12"), QStringLiteral("Conto_visione"), 0})
           && inserisci(db,
                        QStringLiteral("Depositi"),
                        col,
                        {QStringLiteral("21"), QStringLiteral("magazzino esterno"), 0});
}

} // namespace DatiRicerca
