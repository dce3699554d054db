#pragma once

#include "receivables/EmissioneEffetti.h"

class clsVelograf;

// The printed bills: bank receipts, bills of exchange and direct remittances drawn one under
// the other, 96 mm apart, as many a page as the company says; on blank paper the whole form
// (frames, coloured boxes, captions, cut marks), on pre-printed forms only the data.
class StampaEffetti
{
public:
    // `emissione`: the date of issue the bills of exchange and remittances carry.
    StampaEffetti(clsVelograf &v,
                  const ImpostazioniEffetti &impostazioni,
                  const AziendaEffetti &azienda,
                  const QDate &emissione);

    // Starts the document: millimetres, 3 mm across and 6 mm down.
    void inizia();
    // The next bill, on a new page when the page is full; `banca` the list's company bank.
    void stampa(const EffettoDaEmettere &e, const BancaRiba &banca);

private:
    void testo(double x, double y, const QString &t);
    void carattere(double punti, bool grassetto, const QString &nome = {});
    void modulo(const QString &tipo, const QString &simbolo, bool taglio);
    void intestazione(const QString &tipo);
    void dati(const EffettoDaEmettere &e, const BancaRiba &banca);

    clsVelograf &m_v;
    ImpostazioniEffetti m_imp;
    AziendaEffetti m_azienda;
    QDate m_dataEmissione;
    double m_y = 0;
    int m_sullaPagina = 0;
};
