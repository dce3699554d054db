#pragma once

#include "controls/AnagraficaBase.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class DatabaseAzienda;

// One yearly layer of an item's history as the window shows it.
struct StratoStorico
{
    double quantitaLifo = 0; // closing stock of the year
    double valoreLifo = 0;   // its value
    double quantitaFifo = 0; // loaded in the year
    double valoreFifo = 0;   // unit value of the year
    int tipo = 0;            // valuation method the layer was closed with
    bool operator==(const StratoStorico &) const = default;
};
using StratiStorico = std::array<StratoStorico, 10>; // [0] is layer 1, the last closed year

// The ten yearly stock layers of each item ([Storico LIFO]), kept by hand and rolled by the
// year-end closing through the workstation's copy ([Storico LIFO Bak]).
class StoricoLifo : public AnagraficaBase
{
public:
    explicit StoricoLifo(DatabaseAzienda &db);

    // The column of a layer's field: base "Quantità LIFO anno ", "Valore LIFO anno ",
    // "Quantità FIFO anno ", "Valore FIFO anno " or "Tipo Valorizzazione ", layer 1-10.
    static QString colonna(const char *base, int strato);
    static const QStringList &colonneStrati(); // the 50, field by field, layer 1 to 10
    static StratiStorico strati(const QVariantMap &riga);
    static void scriviStrati(const StratiStorico &s, QVariantMap &valori);

    // The text after "=" of a method code 0-6 as the grid lists it; a null text for any other.
    static QString GetDesTipoValorizzazione(int codice);
    static const QStringList &tipiValorizzazione(); // "0=Prez. Medio Pond." ... "6=Val.Norm."

    // The item's description, nullopt when it is not in the item master.
    std::optional<QString> descrizioneArticolo(const QString &articolo);
    QDate inizioAnnoFiscale();

    // The roll of the year-end closing, each in the caller's transaction when one is open.
    // The workstation's copy made afresh from the whole history.
    [[nodiscard]] static bool CopiaStoricoLIFOBak(DatabaseAzienda &db, const QString &postazione);
    // Every layer moves one year back: layer 10 is lost, layer 1 stays as it was (so layer 2
    // equals it until the closing writes the year just closed).
    [[nodiscard]] static bool TraslazioneTotaleDatiStoricoLIFOBak(DatabaseAzienda &db, const QString &postazione);
    // Layer 1 of an item's copy (the row added, empty, when the item had no history).
    [[nodiscard]] static bool ScriviRecordLIFOBak(DatabaseAzienda &db,
                                                  const QString &postazione,
                                                  const QString &articolo,
                                                  double quantitaChiusura,
                                                  double valoreChiusura,
                                                  double quantitaCaricata,
                                                  double valoreUnitario,
                                                  int metodo);
    // Layer 1 of many items at once, as ScriviRecordLIFOBak for each in turn (on a server: the
    // rows copied once, then one update and one insert of the items without history).
    struct RecordLIFOBak
    {
        QString articolo;
        double quantitaChiusura = 0, valoreChiusura = 0, quantitaCaricata = 0, valoreUnitario = 0;
        int metodo = 0;
    };
    [[nodiscard]] static bool ScriviRecordsLIFOBak(DatabaseAzienda &db,
                                                   const QString &postazione,
                                                   const QList<RecordLIFOBak> &record);
    // The history replaced by the workstation's copy.
    [[nodiscard]] static bool TrasferisciStoricoLIFOBak(DatabaseAzienda &db, const QString &postazione);
    // The workstation's copy emptied.
    [[nodiscard]] static bool SvuotaStoricoLIFOBak(DatabaseAzienda &db, const QString &postazione);
};
