/*
 * Decides whether a grid row of a supplier order or commitment may be changed, comparing the old
 * row with the new one; other document types pass unchecked. A refusal shows its message and names
 * the field to correct.
 */
#include "documents/VariazioneRigaDocumento.h"

#include "core/Avvisi.h"
#include "documents/Documento.h"
#include "documents/TipiDocumento.h"

RifiutoVariazioneRiga VerificaVariazioneRiga(const TipoDocumento &tipo,
                                             const RigaDocumento &vecchia,
                                             const RigaDocumento &nuova,
                                             const QString &titolo)
{
    if (tipo.parola != QLatin1String("ORDINE") && tipo.parola != QLatin1String("IMPEGNO"))
        return RifiutoVariazioneRiga::Nessuno;
    const double evasa = vecchia.quantitaEvasa;
    if (vecchia.articolo.trimmed() != nuova.articolo.trimmed()) {
        // Either row having a fulfilled quantity is enough to block a change of item.
        if (evasa != 0 || nuova.quantitaEvasa != 0) {
            avvisi().beep();
            mostraAvviso(QStringLiteral("Impossibile sostituire una riga con una aggiuntiva, per articoli con "
                                        "quantità evase diverse da 0."),
                         titolo);
            return RifiutoVariazioneRiga::Codice;
        }
        return RifiutoVariazioneRiga::Nessuno;
    }
    // Equality passes: with 5 fulfilled, a new quantity of 5 is accepted and 3 is refused.
    if (evasa > nuova.quantita) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("La quantità non puo' essere inferiore alla quantità evasa."), titolo);
        return RifiutoVariazioneRiga::Quantita;
    }
    return RifiutoVariazioneRiga::Nessuno;
}
