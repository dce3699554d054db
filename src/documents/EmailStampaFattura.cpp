/*
 * Composes the default subject and body of an invoice mail; the address and the pec flag are left
 * at their defaults for the caller.
 */
#include "documents/EmailStampaFattura.h"

#include "core/Formattazione.h"

EmailStampaFattura TestiEmailFatturaPredefiniti(const QString &numero,
                                                const QString &serie,
                                                const QString &data,
                                                const QString &controparte)
{
    // A blank series adds nothing, so number 12 reads "12", while series " A " gives "12/A".
    const QString s = serie.trimmed();
    const QString parteSerie = s.isEmpty() ? QString() : QStringLiteral("/") + s;
    const QDate d = TestoInData(data);
    // Text that does not parse as a date goes into the subject unchanged.
    const QString breve = d.isValid() ? d.toString(QStringLiteral("dd/MM/yy")) : data;
    EmailStampaFattura e;
    e.oggetto = QStringLiteral("FATTURA n. ") + numero + parteSerie + QStringLiteral(" del ") + breve
                + QStringLiteral(" - ") + controparte;
    e.messaggio = QStringLiteral("Il presente email per inviarvi la FATTURA n. ") + numero + parteSerie
                  + QStringLiteral(" del ") + data + QStringLiteral(", intestata a ") + controparte;
    return e;
}
