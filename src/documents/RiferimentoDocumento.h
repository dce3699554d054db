#pragma once

#include <QDate>
#include <QString>

// The text of a reference to another document, written as a descriptive row of a document. The
// loaders and the link rebuild read the same wording back ("Da D.d.T. n.", "RIF.NS.FT. ").
enum class TipoRiferimento {
    Impegno,
    DocumentoTrasporto,
    FatturaInterna,
    Preventivo,
    RiferimentoControparte,
    ScontrinoFiscale,
    IdSdi,
    FatturaFornitore,
};

struct DatiRiferimento
{
    TipoRiferimento tipo = TipoRiferimento::Impegno;
    QString numero;
    QString serie;
    QString identificativo;
    QDate data; // invalid: no date
};

// The list entry of each kind, in list order.
QString VoceRiferimento(TipoRiferimento tipo);
// Every kind but the supplier's invoice needs its number.
bool RiferimentoRichiedeNumero(TipoRiferimento tipo);
QString TestoRiferimento(const DatiRiferimento &d);
