/*
 * Sends messages to the user through one replaceable global pointer. It starts at a silent object
 * and returns to it on null, so avvisi() has an object to return; an installed object is not owned
 * and must outlive its use. The shorthand functions choose icon, buttons and text, then call
 * whatever is installed.
 */
#include "core/Avvisi.h"

namespace {

class AvvisiSilenziosi final : public Avvisi
{
public:
    void messaggio(const QString &, const QString &, Icona) override {}
    // Returning the default lets code that asks a question go on with no user present.
    Risposta domanda(const QString &, const QString &, Pulsanti, Icona, Risposta p) override { return p; }
    void beep() override {}
    void cursoreAttesa(bool) override {}
};

AvvisiSilenziosi g_silenziosi;
Avvisi *g_avvisi = &g_silenziosi;

} // namespace

Avvisi &avvisi()
{
    return *g_avvisi;
}

void installaAvvisi(Avvisi *a)
{
    g_avvisi = a ? a : &g_silenziosi;
}

void mostraAvviso(const QString &testo, const QString &titolo)
{
    avvisi().messaggio(testo, titolo, Avvisi::Icona::Avviso);
}

void mostraInformazione(const QString &testo, const QString &titolo)
{
    avvisi().messaggio(testo, titolo, Avvisi::Icona::Informazione);
}

void mostraErrore(const QString &testo, const QString &titolo)
{
    avvisi().messaggio(testo, titolo, Avvisi::Icona::Critico);
}

void erroreNonGestito(const ErroreDb &errore, const QString &titolo)
{
    if (errore.valoreRifiutato()) {
        avvisi().beep();
        // Ended before the message, which may wait for the user with the hourglass still showing.
        avvisi().cursoreAttesa(false);
        avvisi().messaggio(errore.descrizione, titolo, Avvisi::Icona::Avviso);
        return;
    }
    erroreNonGestito(errore.numero, titolo, errore.spiegazione());
}

void erroreNonGestito(int numero, const QString &titolo, const QString &descrizione)
{
    avvisi().beep();
    avvisi().cursoreAttesa(false);
    QString t = QStringLiteral("Errore non gestito. Codice: ") + QString::number(numero);
    if (!descrizione.isEmpty())
        t += QLatin1Char('\n') + descrizione;
    avvisi().messaggio(t, titolo, Avvisi::Icona::Avviso);
}

bool chiediSiNo(const QString &testo, const QString &titolo, bool predefinitoSi)
{
    // Compared with Si, so any other answer counts as no.
    return avvisi().domanda(testo,
                            titolo,
                            Avvisi::Pulsanti::SiNo,
                            Avvisi::Icona::Domanda,
                            predefinitoSi ? Avvisi::Risposta::Si : Avvisi::Risposta::No)
           == Avvisi::Risposta::Si;
}
