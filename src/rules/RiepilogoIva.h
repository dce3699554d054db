#pragma once

#include <QString>

#include <array>

class DatabaseAzienda;

// One slot of an invoice's VAT summary; a slot whose code is empty (or 0) is free.
struct SlotIva
{
    QString codice;
    double spese = 0;       // expenses attributed to the slot (out)
    double imponibile = 0;  // taxable before the header discounts (in)
    double aliquota = 0;    // rate, percentage (in)
    double iva = 0;         // out
    double imponibile2 = 0; // after the first two header discounts (out)
    double imponibile3 = 0; // after all three (out)

    bool libero() const;
};
using RiepilogoIva = std::array<SlotIva, 5>;

struct SpeseDocumento
{
    double sconto1 = 0, sconto2 = 0, sconto3 = 0; // header discounts, percentages
    double speseIncasso = 0;
    double speseTrasporto = 0;
    double altreSpese = 0;
    double totaleRighe = 0;
    double bolli = 0;
};

// Completes the summary: header discounts, expenses spread by taxable share, collection
// expenses and stamp duty in the first slot of their VAT code's rate (or a new slot), and the
// VAT of each slot; unrounded. False, after the message, when a code needs a sixth slot: the
// caller must stop, the summary is incomplete.
[[nodiscard]] bool CalcolaTotaliDocumento(DatabaseAzienda &db, RiepilogoIva &riepilogo, const SpeseDocumento &spese);
// The same with the company's two VAT codes and their rates given.
[[nodiscard]] bool CalcolaTotaliDocumento(RiepilogoIva &riepilogo,
                                          const SpeseDocumento &spese,
                                          const QString &codiceIvaIncasso,
                                          double aliquotaIncasso,
                                          const QString &codiceIvaArt15,
                                          double aliquotaArt15);
