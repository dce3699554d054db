/*
 * Wraps a free text into one string whose filled pieces have equal width, then cuts the
 * description rows from it at fixed offsets.
 */
#include "documents/TestoRigheDescrizione.h"

QString AvvolgiTestoRighe(const QString &testo, int larghezza)
{
    QString resto = testo;
    resto.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    QString avvolto;
    while (resto.size() > larghezza) {
        const QString pezzo = resto.left(larghezza);
        // With width 10, "vite testa tonda" gives "vite", "testa" and "tonda": the blank after
        // "testa" lies outside the first ten characters, so that piece breaks at the earlier one.
        const qsizetype spazio = pezzo.lastIndexOf(QLatin1Char(' '));
        if (spazio >= 1) {
            avvolto += pezzo.left(spazio + 1).leftJustified(larghezza, QLatin1Char(' '));
            resto = resto.mid(spazio + 1);
        } else {
            avvolto += pezzo;
            resto = resto.mid(larghezza);
        }
    }
    return avvolto + resto;
}

QStringList RigheDescrizioneDaTesto(const QString &testo, int larghezza)
{
    QStringList righe;
    const QString avvolto = AvvolgiTestoRighe(testo, larghezza);
    for (qsizetype i = 0; i < avvolto.size(); i += larghezza)
        righe << avvolto.mid(i, larghezza);
    return righe;
}
