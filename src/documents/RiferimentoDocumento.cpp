/*
 * Turns the kind of a reference and its details into fixed Italian wording, with one switch for
 * the list entry and one for the row text. A kind added to the enum needs a case in both,
 * otherwise its text comes out empty.
 */
#include "documents/RiferimentoDocumento.h"

QString VoceRiferimento(TipoRiferimento tipo)
{
    switch (tipo) {
    case TipoRiferimento::Impegno:
        return QStringLiteral("Impegno da cliente");
    case TipoRiferimento::DocumentoTrasporto:
        return QStringLiteral("Documento di trasporto");
    case TipoRiferimento::FatturaInterna:
        return QStringLiteral("Fattura interna");
    case TipoRiferimento::Preventivo:
        return QStringLiteral("Preventivo");
    case TipoRiferimento::RiferimentoControparte:
        return QStringLiteral("Riferimento controparte");
    case TipoRiferimento::ScontrinoFiscale:
        return QStringLiteral("Scontrino fiscale");
    case TipoRiferimento::IdSdi:
        return QStringLiteral("Id SDI");
    case TipoRiferimento::FatturaFornitore:
        return QStringLiteral("Fattura fornitore");
    }
    return {};
}

bool RiferimentoRichiedeNumero(TipoRiferimento tipo)
{
    // TestoRiferimento writes the identificativo for this kind and ignores the number.
    return tipo != TipoRiferimento::FatturaFornitore;
}

QString TestoRiferimento(const DatiRiferimento &d)
{
    // Series and date bring their own separators, so an absent one leaves no trace: number 12,
    // series A and 5 March 2024 give "Impegno 12/A del 05/03/2024", the number alone "Impegno 12".
    const QString serie = d.serie.isEmpty() ? QString() : QLatin1Char('/') + d.serie;
    const QString data = d.data.isValid() ? QStringLiteral(" del ") + d.data.toString(QStringLiteral("dd/MM/yyyy"))
                                          : QString();
    switch (d.tipo) {
    case TipoRiferimento::Impegno:
        return QStringLiteral("Impegno ") + d.numero + serie + data;
    case TipoRiferimento::DocumentoTrasporto:
        return QStringLiteral("Da D.d.T. n.") + d.numero + serie + data;
    case TipoRiferimento::FatturaInterna:
        return QStringLiteral("RIF.NS.FT. ") + d.numero + serie + data;
    case TipoRiferimento::Preventivo:
        return QStringLiteral("Prev. ") + d.numero + serie + data;
    case TipoRiferimento::RiferimentoControparte:
        return QStringLiteral("V.Rif.") + d.numero + serie + data;
    case TipoRiferimento::ScontrinoFiscale:
        // The series is not written for a receipt; the " id:" part appears only when there is an
        // identificativo.
        return QStringLiteral("Scontrino n.") + d.numero
               + (d.identificativo.isEmpty() ? QString() : QStringLiteral(" id:") + d.identificativo) + data;
    case TipoRiferimento::IdSdi:
        // Series and date are left out even when they are filled in.
        return QStringLiteral("Id SDI n.") + d.numero;
    case TipoRiferimento::FatturaFornitore:
        return QStringLiteral("RIF.FT. ") + d.identificativo + data;
    }
    return {};
}
