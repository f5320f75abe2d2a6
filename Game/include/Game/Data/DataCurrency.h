#pragma once
// The coin balance.
#include <Game/Data/RecordSupport.h>

namespace Game {

class DataCurrency : public Ketterbol::Data::DataBlock<DataCurrency> {
public:
    static constexpr std::string_view kShortName = "DataCurrency";
    static constexpr std::string_view kQualifiedName = "Game.DataCurrency";

    static Ketterbol::Core::KtValue<double>& Coin() { return *Instance().coin_; }

    // One change event each. RemoveCoin has no lower bound: callers check the balance first.
    void AddCoin(double amount) { coin_->SetValue(coin_->Value() + amount); }
    void RemoveCoin(double amount) { coin_->SetValue(coin_->Value() - amount); }

    template <class V>
    void VisitMembers(V& v) {
        v(coin_);
    }

protected:
    void Init() override;

private:
    Cell<double> coin_;
};

}  // namespace Game
