#pragma once

#include "core/Valuta.h"

#include <QString>
#include <QVariantMap>

#include <array>
#include <optional>

class DatabaseAzienda;

// The company's stamp-duty amounts: the single row of [Importi Fissi] (the first row is the
// one every reader uses).
class ImportiFissi
{
public:
    static constexpr int Scaglioni = 8;

    explicit ImportiFissi(DatabaseAzienda &db);

    struct Dati
    {
        std::array<Valuta, Scaglioni> finoA{};
        std::array<Valuta, Scaglioni> importo{};
        double bolloTrattaItaliana = 0; // per mille
        double bolloTrattaEstera = 0;   // per mille
        Valuta arrotondamentoTratta;
        Valuta minimoTratta;
        Valuta bolloFatturaEsente;
        Valuta importoMinimoFattura;
    };

    // The row, stamped for the window; an empty table gives nullopt with errore() false.
    std::optional<Dati> carica(qint32 token);
    bool errore() const { return m_errore; }

    enum class Esito { Salvato, Rinunciato, Errore };
    // Adds the row to an empty table, else rewrites it after the stamp check (the user may
    // decline to overwrite a row saved by another window or workstation). The scale is kept
    // in order: after the first step whose limit is 0 every later step is saved as 0.
    [[nodiscard]] Esito salva(Dati dati, qint32 token);

    // The scale as the window keeps it.
    static void chiudiScala(Dati &d);

    QString titoloErrori = QStringLiteral("Importi Fissi");

private:
    DatabaseAzienda &m_db;
    bool m_errore = false;
};
