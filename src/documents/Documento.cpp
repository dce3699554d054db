/*
 * Maps a ColonnaRiga value to its caption and to its width through two independent, stateless
 * lookups, so a new column has to be considered in both.
 */
#include "documents/Documento.h"

QString DidascaliaColonna(ColonnaRiga c)
{
    // Indexed by the enum's numeric value: the order must follow ColonnaRiga, with one entry for
    // each value below Numero, or captions shift or the read runs past the array.
    static const char *const didascalie[] = {"Codice",       "Descrizione", "",           "UM",         "Quantità",
                                             "Prezzo Unit.", "C.IVA",       "Importo",    "Sc.1",       "Sc.2",
                                             "%Prov.1",      "Colli",       "Moltipl.",   "Data evas.", "Q.tà evasa",
                                             "Peso netto",   "Peso lordo",  "T.O/I",      "N.O/I",      "S.O/I",
                                             "R.O/I",        "Volume",      "Lotto",      "Controp.",   "Stato R.",
                                             "% Provv.Sub.", "Flag Schede", "Elab.Scon.", "Libero2",    "Libero3"};
    const int i = int(c);
    if (i < 0 || i >= int(ColonnaRiga::Numero))
        return {};
    // The accented captions, such as "Quantità", need the UTF-8 decoding.
    return QString::fromUtf8(didascalie[i]);
}

int LarghezzaColonnaRiga(ColonnaRiga c)
{
    switch (c) {
    case ColonnaRiga::Codice:
        return 1400;
    case ColonnaRiga::Descrizione:
        return 2630;
    case ColonnaRiga::Descrizione2:
        return 700;
    case ColonnaRiga::UnitaMisura:
        return 350;
    case ColonnaRiga::Quantita:
        return 1650;
    case ColonnaRiga::PrezzoUnitario:
        return 1560;
    case ColonnaRiga::CodiceIva:
        return 450;
    case ColonnaRiga::Lotto:
    case ColonnaRiga::Contropartita:
    case ColonnaRiga::Libero2:
    case ColonnaRiga::Libero3:
        return 20;
    // Columns not listed above, Importo for one, get width 0 although they have a caption.
    default:
        return 0;
    }
}
