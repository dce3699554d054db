#pragma once

#include "controls/frmAnagraficaBase.h"
#include "items/GestioneContratti.h"
#include "lookup/ui/RicercaDaCampo.h"

#include <memory>
#include <optional>

namespace Ui {
class frmGestioneContratti;
}
class QLabel;
class QTableWidget;

// The price contracts window: the header of one contract and, in a grid, its rows, edited one
// at a time in the row dialog and written with the header.
class frmGestioneContratti final : public frmAnagraficaBase
{
    Q_OBJECT

public:
    explicit frmGestioneContratti(QWidget *parent = nullptr);
    ~frmGestioneContratti() override;

    GestioneContratti &contratti() const;
    bool Salva_Record() override;
    void Azzera_Campi() override;
    void Stampa() override;
    void Init_Combo();
    void ImpostaGriglia();
    // A grid row from its texts; `riga` (1 for the first grid row) replaces that row, 0 appends.
    void Aggiungi_Rigo_Griglia(const GestioneContratti::RigaGriglia &testi, int riga = 0);

    QTableWidget *grdRighe() const;
    QList<GestioneContratti::RigaGriglia> righeGriglia() const;
    QString codiceValuta() const;
    bool vendita() const;   // the type list on "Vendita"
    int tipoCliFor() const; // 0 everybody, 1 one party, 2 a group

protected:
    QString formattaChiave(const QString &testo) const override { return GestioneContratti::formattaCodice(testo); }
    QString testoStatoChiave() const override;
    QString testoStatoDescrizione() const override;
    void nuovoRecord() override;
    void dopoCaricamento(const QVariantMap &riga) override;
    void leggiSpeciali(QVariantMap &valori) const override;
    void mostraSpeciali(const QVariantMap &riga) override;
    bool verificaObbligatori() override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    // What a code worth 0 does: sought as any other, empties its name, or empties the code too.
    enum class Zero { Cerca, SvuotaDescrizione, SvuotaCodice };
    struct CampoCodice
    {
        QLineEdit *campo = nullptr;
        QLineEdit *descrizione = nullptr;
        QLabel *etichetta = nullptr; // a click on it looks the code up
        int cifre = 0;
        Zero zero = Zero::Cerca;
        std::function<std::optional<QString>(const QString &)> descrivi;
        QString messaggio;
        std::function<QString(const QString &)> ricerca;
        std::function<void()> f3;
    };
    void collegaCodice(const CampoCodice &c);
    void cerca(const CampoCodice &c);
    bool validaCodice(const CampoCodice &c, bool avvisa);
    void mostraDescrizioni();
    void applicaTipo();
    void applicaTipoCliFor();
    void riga(int corrente);
    void eliminaRighe();

    std::unique_ptr<Ui::frmGestioneContratti> ui;
    QList<CampoCodice> m_codici;
};
