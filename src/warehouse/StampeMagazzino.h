#pragma once

#include <QString>

class CausaliMagazzino;
class DatabaseAzienda;
class Depositi;
class QObject;

// The list prints of the deposits and of the movement reasons, on their shipped layouts. Each
// asks the destination and delivers the print; false when cancelled or when the delivery
// failed (the user has been told).
namespace StampeMagazzino {
inline const QString TitoloDepositi = QStringLiteral("Stampa depositi");
inline const QString TitoloCausali = QStringLiteral("Stampa causali di magazzino");

// From `da` to `a` (six-digit codes, either may be empty), with their descriptions in the
// heading.
bool stampaDepositi(Depositi &depositi,
                    const QString &da,
                    const QString &a,
                    const QString &descrizioneDa,
                    const QString &descrizioneA,
                    QObject *finestra);
bool stampaCausali(CausaliMagazzino &causali, QObject *finestra);
// "Elaborato presso: " with the firm's name and VAT number.
QString elaboratoPresso(CausaliMagazzino &causali);
QString elaboratoPresso(DatabaseAzienda &db);
} // namespace StampeMagazzino
