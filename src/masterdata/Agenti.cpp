#include "masterdata/Agenti.h"

#include "controls/ConversioniCampi.h"
#include "core/Avvisi.h"
#include "core/ControlliCodici.h"
#include "core/Formattazione.h"
#include "core/db/Query.h"
#include "core/db/Schema.h"
#include "core/ricerche/RicercheCliFor.h"
#include "core/ricerche/RicercheTabelle.h"

#include <QSqlRecord>

namespace {

QString q(const QString &nome)
{
    return QLatin1Char('"') + nome + QLatin1Char('"');
}

} // namespace

Agenti::Agenti(DatabaseAzienda &db)
    : AnagraficaBase(db, QStringLiteral("Anagrafica Agenti"), QStringLiteral("Codice Agente"))
{}

QString Agenti::formattaCodice(const QString &testo)
{
    const QString t = testo.trimmed();
    if (t.isEmpty() || ContieneNonCifre(t) || NumNullToZero(t) == 0)
        return {};
    return FormattaCodice6Cifre(t);
}

QString Agenti::ultimoCodice()
{
    const auto u = ultimo();
    return u && !u->trimmed().isEmpty() ? u->trimmed() : QStringLiteral("000000");
}

QString Agenti::codiceSeguente(const QString &ultimo)
{
    return FormattaMaschera(NumNullToZero(ultimo) + 1, QStringLiteral("000000"));
}

std::optional<Agenti::Predefiniti> Agenti::leggiPredefiniti()
{
    Query qy(db());
    if (!qy.esegui(QStringLiteral("SELECT \"Codice Iva Standard\", \"Perc Ritenuta\", \"Perc Imponibile Ritenuta\", "
                                  "\"Perc Enasarco\" FROM \"Tabella Azienda\""),
                   {})
        || !qy.next())
        return std::nullopt;
    Predefiniti p;
    p.codiceIva = qy.valore(0).toString().trimmed();
    const auto testo = [&](int i) { return qy.valore(i).isNull() ? QString() : testoPercentuale(qy.valore(i).toDouble()); };
    p.percRitenuta = testo(1);
    p.percImponibileRitenuta = testo(2);
    p.percEnasarco = testo(3);
    return p;
}

std::optional<QVariantMap> Agenti::riga(const QString &tabella, const QStringList &colonneChiave, const QVariantList &chiave)
{
    QStringList dove;
    for (const QString &c : colonneChiave)
        dove << q(c) + QStringLiteral(" = ?");
    Query qy(db());
    if (!qy.esegui(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(q(tabella), dove.join(QStringLiteral(" AND "))),
                   chiave)
        || !qy.next())
        return std::nullopt;
    QVariantMap r;
    const QSqlRecord rec = qy.qt().record();
    for (int i = 0; i < rec.count(); ++i)
        r.insert(Schema::programma().nomeDichiarato(rec.fieldName(i)), qy.valore(i));
    return r;
}

bool Agenti::esistePartitaIva(const QString &partitaIva)
{
    return EsistePartitaIva(db(), QStringLiteral("G"), partitaIva.trimmed());
}

Agenti::Campo Agenti::verificaObbligatori(const Dati &d, const QString &titolo)
{
    const auto semplice = [&](const char *testo, Campo c) {
        avvisi().beep();
        mostraAvviso(QString::fromUtf8(testo), titolo);
        return c;
    };
    // True when the user wants to correct the value.
    const auto correggere = [&](const QString &testo) {
        avvisi().beep();
        return avvisi().domanda(testo + QStringLiteral("\rVuoi correggere ?"),
                                titolo,
                                Avvisi::Pulsanti::SiNo,
                                Avvisi::Icona::Domanda,
                                Avvisi::Risposta::Si)
               == Avvisi::Risposta::Si;
    };
    if (d.codice.trimmed().isEmpty())
        return semplice("Il codice e' un campo obbligatorio.", Campo::Codice);
    if (d.ragioneSociale.trimmed().isEmpty())
        return semplice("La ragione sociale e' un campo obbligatorio.", Campo::RagioneSociale);
    if (d.nazione.trimmed().isEmpty())
        return semplice("La nazione e' un campo obbligatorio.", Campo::Nazione);
    if (d.codiceIva.trimmed().isEmpty())
        return semplice("Il codice iva è un campo obbligatorio.", Campo::CodiceIva);
    // Foreign agents keep their numbers unchecked.
    if (GetAreaNazione(db(), d.nazione.trimmed()) != 0)
        return Campo::Nessuno;
    if (!VerificaPartitaIva(d.partitaIva.trimmed()) && correggere(QStringLiteral("Partita IVA errata.")))
        return Campo::PartitaIva;
    const QString cf = d.codiceFiscale.trimmed();
    if (!cf.isEmpty()) {
        if (cf.size() == 11) {
            if (!VerificaPartitaIva(cf) && correggere(QStringLiteral("Codice Fiscale/Partita IVA errato.")))
                return Campo::CodiceFiscale;
        } else if (!VerificaCodiceFiscale(cf) && correggere(QStringLiteral("Codice fiscale errato."))) {
            return Campo::CodiceFiscale;
        }
    }
    return Campo::Nessuno;
}

QString Agenti::testoPercentuale(double valore)
{
    return FormattaMaschera(valore, QStringLiteral("#0.00"));
}

bool Agenti::percentualeValida(const QString &testo)
{
    const double v = NumNullToZero(testo);
    return v >= -100 && v <= 100;
}
