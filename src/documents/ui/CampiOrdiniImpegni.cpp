/*
 * Checks and builds the selection fields of the order lists: dates, counterpart codes and their
 * captions. The kind of document decides which archive answers, "O" for suppliers and other kinds
 * for customers. The counterpart field holds a function that gives the kind, not the kind itself,
 * so a kind changed after the field was built governs the next lookup and description.
 */
#include "documents/ui/CampiOrdiniImpegni.h"

#include "controls/ui/GestoreCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheCliFor.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

#include <QLabel>

namespace CampiOrdiniImpegni {

void date(GestoreCampi &campi, const QList<TextBoxDate *> &campiData)
{
    for (TextBoxDate *d : campiData) {
        campi.aggiungi(d, GestoreCampi::Aspetto::Proprio);
        // The pointer d is captured by value, as the loop variable is gone when the check runs.
        // VerificaData reports a refusal in annulla, hence the negation: true accepts the date.
        campi.validazione(d, [d] {
            bool annulla = false;
            VerificaData(d, annulla);
            return !annulla;
        });
    }
}

QString nomeControparte(const QString &tipoDocumento, const QString &codice)
{
    if (codice.isEmpty() || tipoDocumento == QStringLiteral("E"))
        return {};
    return GetRagioneSocialeCliForBis(Sessione::corrente().database(),
                                      codice,
                                      tipoDocumento == QStringLiteral("O") ? QStringLiteral("F") : QStringLiteral("C"));
}

CampoCodice controparte(std::function<QString()> tipoDocumento, bool zeroVuoto)
{
    CampoCodice c;
    c.cifre = true;
    c.cerca = [tipoDocumento](QLineEdit *campo, std::function<void()> fatto) {
        ApriRicercaDaCampo(
            campo,
            [tipoDocumento](clsRicerca &r, const QString &testo) {
                bool filtri = false;
                const QString tipo = tipoDocumento() == QStringLiteral("O") ? QStringLiteral("F") : QStringLiteral("C");
                return r.F4CliFor(testo, Sessione::corrente().database().parametri(), tipo, &filtri);
            },
            fatto);
    };
    // The two branches have different types, a lambda and a function, so the second is wrapped in
    // std::function to give the conditional one type.
    c.formatta = zeroVuoto ? [](const QString &t) { return FormattaCodice6Cifre(t); }
                           : std::function<QString(const QString &)>(FormattaCodice6CifreTesto);
    // An empty name is still a filled optional, not nullopt, so a code without a name does not
    // read as unknown.
    c.descrivi = [tipoDocumento](const QString &k) -> std::optional<QString> {
        return nomeControparte(tipoDocumento(), k);
    };
    return c;
}

void etichetteControparte(const QString &tipoDocumento, QLabel *da, QLabel *a)
{
    const QString chi = tipoDocumento == QStringLiteral("O")   ? QStringLiteral("fornitore")
                        : tipoDocumento == QStringLiteral("I") ? QStringLiteral("cliente")
                                                               : QStringLiteral("cli/for");
    // Their letters, as the form gives them.
    da->setText(QStringLiteral("&da ") + chi);
    a->setText(QStringLiteral("&a ") + chi);
}

} // namespace CampiOrdiniImpegni
