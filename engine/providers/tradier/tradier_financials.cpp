#include "engine/providers/tradier/tradier_financials.h"

#include <cwchar>
#include <iterator>

namespace {

using K = CTradierMemberKind;

// The members of each statement in the order Tradier documents them.
const CTradierStatementMember kBalanceSheetMembers[] = {
    {L"currency_id", CTradierMemberKind::kText},
    {L"fiscal_year_end", CTradierMemberKind::kText},
    {L"period", CTradierMemberKind::kText},
    {L"report_type", CTradierMemberKind::kText},
    {L"accounts_payable", CTradierMemberKind::kNumber},
    {L"accounts_receivable", CTradierMemberKind::kNumber},
    {L"accumulated_depreciation", CTradierMemberKind::kNumber},
    {L"additional_paid_in_capital", CTradierMemberKind::kNumber},
    {L"capital_stock", CTradierMemberKind::kNumber},
    {L"cash", CTradierMemberKind::kNumber},
    {L"cash_and_cash_equivalents", CTradierMemberKind::kNumber},
    {L"cash_cash_equivalents_and_marketable_securities", CTradierMemberKind::kNumber},
    {L"commercial_paper", CTradierMemberKind::kNumber},
    {L"common_stock", CTradierMemberKind::kNumber},
    {L"common_stock_equity", CTradierMemberKind::kNumber},
    {L"com_tre_sha_num", CTradierMemberKind::kNumber},
    {L"construction_in_progress", CTradierMemberKind::kNumber},
    {L"current_accrued_expenses", CTradierMemberKind::kNumber},
    {L"current_assets", CTradierMemberKind::kNumber},
    {L"current_debt", CTradierMemberKind::kNumber},
    {L"current_debt_and_capital_lease_obligation", CTradierMemberKind::kNumber},
    {L"current_deferred_assets", CTradierMemberKind::kNumber},
    {L"current_deferred_liabilities", CTradierMemberKind::kNumber},
    {L"current_deferred_revenue", CTradierMemberKind::kNumber},
    {L"current_deferred_taxes_assets", CTradierMemberKind::kNumber},
    {L"current_liabilities", CTradierMemberKind::kNumber},
    {L"defined_pension_benefit", CTradierMemberKind::kNumber},
    {L"derivative_product_liabilities", CTradierMemberKind::kNumber},
    {L"employee_benefits", CTradierMemberKind::kNumber},
    {L"file_date", CTradierMemberKind::kText},
    {L"finished_goods", CTradierMemberKind::kNumber},
    {L"foreign_currency_translation_adjustments", CTradierMemberKind::kNumber},
    {L"gains_losses_not_affecting_retained_earnings", CTradierMemberKind::kNumber},
    {L"goodwill", CTradierMemberKind::kNumber},
    {L"goodwill_and_other_intangible_assets", CTradierMemberKind::kNumber},
    {L"gross_p_p_e", CTradierMemberKind::kNumber},
    {L"income_tax_payable", CTradierMemberKind::kNumber},
    {L"inventory", CTradierMemberKind::kNumber},
    {L"invested_capital", CTradierMemberKind::kNumber},
    {L"investments_and_advances", CTradierMemberKind::kNumber},
    {L"land_and_improvements", CTradierMemberKind::kNumber},
    {L"leases", CTradierMemberKind::kNumber},
    {L"long_term_debt", CTradierMemberKind::kNumber},
    {L"long_term_debt_and_capital_lease_obligation", CTradierMemberKind::kNumber},
    {L"machinery_furniture_equipment", CTradierMemberKind::kNumber},
    {L"minority_interest", CTradierMemberKind::kNumber},
    {L"net_debt", CTradierMemberKind::kNumber},
    {L"net_p_p_e", CTradierMemberKind::kNumber},
    {L"net_tangible_assets", CTradierMemberKind::kNumber},
    {L"non_current_deferred_assets", CTradierMemberKind::kNumber},
    {L"non_current_deferred_liabilities", CTradierMemberKind::kNumber},
    {L"non_current_deferred_revenue", CTradierMemberKind::kNumber},
    {L"non_current_deferred_taxes_assets", CTradierMemberKind::kNumber},
    {L"non_current_deferred_taxes_liabilities", CTradierMemberKind::kNumber},
    {L"non_current_pension_and_other_postretirement_benefit_plans", CTradierMemberKind::kNumber},
    {L"number_of_share_holders", CTradierMemberKind::kNumber},
    {L"ordinary_shares_number", CTradierMemberKind::kNumber},
    {L"other_current_assets", CTradierMemberKind::kNumber},
    {L"other_current_liabilities", CTradierMemberKind::kNumber},
    {L"other_current_borrowings", CTradierMemberKind::kNumber},
    {L"other_intangible_assets", CTradierMemberKind::kNumber},
    {L"other_non_current_assets", CTradierMemberKind::kNumber},
    {L"other_non_current_liabilities", CTradierMemberKind::kNumber},
    {L"other_payable", CTradierMemberKind::kNumber},
    {L"other_properties", CTradierMemberKind::kNumber},
    {L"other_receivables", CTradierMemberKind::kNumber},
    {L"other_short_term_investments", CTradierMemberKind::kNumber},
    {L"patents", CTradierMemberKind::kNumber},
    {L"payables", CTradierMemberKind::kNumber},
    {L"payables_and_accrued_expenses", CTradierMemberKind::kNumber},
    {L"period_ending_date", CTradierMemberKind::kText},
    {L"prepaid_assets", CTradierMemberKind::kNumber},
    {L"raw_materials", CTradierMemberKind::kNumber},
    {L"receivables", CTradierMemberKind::kNumber},
    {L"receivables_adjustments_allowances", CTradierMemberKind::kNumber},
    {L"retained_earnings", CTradierMemberKind::kNumber},
    {L"share_issued", CTradierMemberKind::kNumber},
    {L"stockholders_equity", CTradierMemberKind::kNumber},
    {L"tangible_book_value", CTradierMemberKind::kNumber},
    {L"total_assets", CTradierMemberKind::kNumber},
    {L"total_capitalization", CTradierMemberKind::kNumber},
    {L"total_debt", CTradierMemberKind::kNumber},
    {L"total_equity", CTradierMemberKind::kNumber},
    {L"total_equity_gross_minority_interest", CTradierMemberKind::kNumber},
    {L"total_liabilities", CTradierMemberKind::kNumber},
    {L"total_liabilities_net_minority_interest", CTradierMemberKind::kNumber},
    {L"total_non_current_assets", CTradierMemberKind::kNumber},
    {L"total_non_current_liabilities", CTradierMemberKind::kNumber},
    {L"total_non_current_liabilities_net_minority_interest", CTradierMemberKind::kNumber},
    {L"total_tax_payable", CTradierMemberKind::kNumber},
    {L"treasury_shares_number", CTradierMemberKind::kNumber},
    {L"treasury_stock", CTradierMemberKind::kNumber},
    {L"work_in_process", CTradierMemberKind::kNumber},
    {L"working_capital", CTradierMemberKind::kNumber},
    {L"available_for_sale_securities", CTradierMemberKind::kNumber},
    {L"b_s_file_date", CTradierMemberKind::kText},
    {L"fiscal_year_end_change", CTradierMemberKind::kFlag},
    {L"investmentin_financial_assets", CTradierMemberKind::kNumber},
    {L"properties", CTradierMemberKind::kNumber},
    {L"tradeand_other_payables_non_current", CTradierMemberKind::kNumber},
    {L"cash_equivalents", CTradierMemberKind::kNumber},
    {L"other_equity_adjustments", CTradierMemberKind::kNumber},
    {L"allowance_for_doubtful_accounts_receivable", CTradierMemberKind::kNumber},
    {L"capital_lease_obligations", CTradierMemberKind::kNumber},
    {L"gross_accounts_receivable", CTradierMemberKind::kNumber},
    {L"hedging_assets_current", CTradierMemberKind::kNumber},
    {L"long_term_capital_lease_obligation", CTradierMemberKind::kNumber},
    {L"long_term_investments", CTradierMemberKind::kNumber},
    {L"pensionand_other_post_retirement_benefit_plans_current", CTradierMemberKind::kNumber},
    {L"current_capital_lease_obligation", CTradierMemberKind::kNumber},
    {L"loans_receivable", CTradierMemberKind::kNumber},
    {L"non_current_prepaid_assets", CTradierMemberKind::kNumber},
    {L"other_investments", CTradierMemberKind::kNumber},
    {L"restricted_cash", CTradierMemberKind::kNumber},
    {L"taxes_receivable", CTradierMemberKind::kNumber},
    {L"current_provisions", CTradierMemberKind::kNumber},
    {L"investmentsin_associatesat_cost", CTradierMemberKind::kNumber},
    {L"long_term_provisions", CTradierMemberKind::kNumber},
    {L"non_current_accounts_receivable", CTradierMemberKind::kNumber},
    {L"cash_and_due_from_banks", CTradierMemberKind::kNumber},
    {L"cash_cash_equivalents_and_federal_funds_sold", CTradierMemberKind::kNumber},
    {L"deferred_assets", CTradierMemberKind::kNumber},
    {L"deferred_tax_assets", CTradierMemberKind::kNumber},
    {L"gross_loan", CTradierMemberKind::kNumber},
    {L"net_loan", CTradierMemberKind::kNumber},
    {L"other_assets", CTradierMemberKind::kNumber},
    {L"other_liabilities", CTradierMemberKind::kNumber},
    {L"other_loan_assets", CTradierMemberKind::kNumber},
    {L"securities_and_investments", CTradierMemberKind::kNumber},
    {L"buildings_and_improvements", CTradierMemberKind::kNumber},
    {L"other_inventories", CTradierMemberKind::kNumber},
    {L"held_to_maturity_securities", CTradierMemberKind::kNumber},
    {L"line_of_credit", CTradierMemberKind::kNumber},
    {L"non_current_note_receivables", CTradierMemberKind::kNumber},
    {L"financial_assets", CTradierMemberKind::kNumber},
};

const CTradierStatementMember kCashFlowMembers[] = {
    {L"currency_id", CTradierMemberKind::kText},
    {L"fiscal_year_end", CTradierMemberKind::kText},
    {L"period", CTradierMemberKind::kText},
    {L"report_type", CTradierMemberKind::kText},
    {L"amortization", CTradierMemberKind::kNumber},
    {L"amortization_of_intangibles", CTradierMemberKind::kNumber},
    {L"beginning_cash_position", CTradierMemberKind::kNumber},
    {L"capital_expenditure", CTradierMemberKind::kNumber},
    {L"cash_dividends_paid", CTradierMemberKind::kNumber},
    {L"change_in_account_payable", CTradierMemberKind::kNumber},
    {L"change_in_inventory", CTradierMemberKind::kNumber},
    {L"change_in_other_current_assets", CTradierMemberKind::kNumber},
    {L"change_in_other_current_liabilities", CTradierMemberKind::kNumber},
    {L"change_in_other_working_capital", CTradierMemberKind::kNumber},
    {L"change_in_payable", CTradierMemberKind::kNumber},
    {L"change_in_payables_and_accrued_expense", CTradierMemberKind::kNumber},
    {L"change_in_prepaid_assets", CTradierMemberKind::kNumber},
    {L"change_in_receivables", CTradierMemberKind::kNumber},
    {L"change_in_working_capital", CTradierMemberKind::kNumber},
    {L"changes_in_account_receivables", CTradierMemberKind::kNumber},
    {L"changes_in_cash", CTradierMemberKind::kNumber},
    {L"common_stock_dividend_paid", CTradierMemberKind::kNumber},
    {L"common_stock_issuance", CTradierMemberKind::kNumber},
    {L"common_stock_payments", CTradierMemberKind::kNumber},
    {L"deferred_income_tax", CTradierMemberKind::kNumber},
    {L"deferred_tax", CTradierMemberKind::kNumber},
    {L"depreciation", CTradierMemberKind::kNumber},
    {L"depreciation_amortization_depletion", CTradierMemberKind::kNumber},
    {L"depreciation_and_amortization", CTradierMemberKind::kNumber},
    {L"domestic_sales", CTradierMemberKind::kNumber},
    {L"earnings_losses_from_equity_investments", CTradierMemberKind::kNumber},
    {L"effect_of_exchange_rate_changes", CTradierMemberKind::kNumber},
    {L"end_cash_position", CTradierMemberKind::kNumber},
    {L"excess_tax_benefit_from_stock_based_compensation", CTradierMemberKind::kNumber},
    {L"file_date", CTradierMemberKind::kText},
    {L"financing_cash_flow", CTradierMemberKind::kNumber},
    {L"foreign_sales", CTradierMemberKind::kNumber},
    {L"free_cash_flow", CTradierMemberKind::kNumber},
    {L"gain_loss_on_investment_securities", CTradierMemberKind::kNumber},
    {L"gain_loss_on_sale_of_business", CTradierMemberKind::kNumber},
    {L"investing_cash_flow", CTradierMemberKind::kNumber},
    {L"issuance_of_capital_stock", CTradierMemberKind::kNumber},
    {L"issuance_of_debt", CTradierMemberKind::kNumber},
    {L"long_term_debt_issuance", CTradierMemberKind::kNumber},
    {L"long_term_debt_payments", CTradierMemberKind::kNumber},
    {L"net_business_purchase_and_sale", CTradierMemberKind::kNumber},
    {L"net_common_stock_issuance", CTradierMemberKind::kNumber},
    {L"net_income", CTradierMemberKind::kNumber},
    {L"net_income_from_continuing_operations", CTradierMemberKind::kNumber},
    {L"net_investment_purchase_and_sale", CTradierMemberKind::kNumber},
    {L"net_issuance_payments_of_debt", CTradierMemberKind::kNumber},
    {L"net_long_term_debt_issuance", CTradierMemberKind::kNumber},
    {L"net_other_financing_charges", CTradierMemberKind::kNumber},
    {L"net_other_investing_changes", CTradierMemberKind::kNumber},
    {L"net_p_p_e_purchase_and_sale", CTradierMemberKind::kNumber},
    {L"net_short_term_debt_issuance", CTradierMemberKind::kNumber},
    {L"number_of_share_holders", CTradierMemberKind::kNumber},
    {L"operating_cash_flow", CTradierMemberKind::kNumber},
    {L"operating_gains_losses", CTradierMemberKind::kNumber},
    {L"other_non_cash_items", CTradierMemberKind::kNumber},
    {L"period_ending_date", CTradierMemberKind::kText},
    {L"purchase_of_business", CTradierMemberKind::kNumber},
    {L"purchase_of_investment", CTradierMemberKind::kNumber},
    {L"purchase_of_long_term_investments", CTradierMemberKind::kNumber},
    {L"purchase_of_p_p_e", CTradierMemberKind::kNumber},
    {L"repayment_of_debt", CTradierMemberKind::kNumber},
    {L"repurchase_of_capital_stock", CTradierMemberKind::kNumber},
    {L"sale_of_business", CTradierMemberKind::kNumber},
    {L"sale_of_investment", CTradierMemberKind::kNumber},
    {L"sale_of_long_term_investments", CTradierMemberKind::kNumber},
    {L"sale_of_p_p_e", CTradierMemberKind::kNumber},
    {L"short_term_debt_issuance", CTradierMemberKind::kNumber},
    {L"stock_based_compensation", CTradierMemberKind::kNumber},
    {L"income_tax_paid_supplemental_data", CTradierMemberKind::kNumber},
    {L"interest_paid_supplemental_data", CTradierMemberKind::kNumber},
    {L"net_intangibles_purchase_and_sale", CTradierMemberKind::kNumber},
    {L"purchase_of_intangibles", CTradierMemberKind::kNumber},
    {L"cash_flow_from_continuing_financing_activities", CTradierMemberKind::kNumber},
    {L"cash_flow_from_continuing_operating_activities", CTradierMemberKind::kNumber},
    {L"cash_flow_from_continuing_investing_activities", CTradierMemberKind::kNumber},
    {L"fiscal_year_end_change", CTradierMemberKind::kFlag},
    {L"c_f_file_date", CTradierMemberKind::kText},
    {L"asset_impairment_charge", CTradierMemberKind::kNumber},
    {L"cap_ex_reported", CTradierMemberKind::kNumber},
    {L"net_foreign_currency_exchange_gain_loss", CTradierMemberKind::kNumber},
    {L"provisionand_write_offof_assets", CTradierMemberKind::kNumber},
    {L"short_term_debt_payments", CTradierMemberKind::kNumber},
    {L"proceeds_from_stock_option_exercised", CTradierMemberKind::kNumber},
    {L"gain_loss_on_sale_of_p_p_e", CTradierMemberKind::kNumber},
    {L"interest_paid_c_f_o", CTradierMemberKind::kNumber},
    {L"taxes_refund_paid", CTradierMemberKind::kNumber},
    {L"interest_received_c_f_o", CTradierMemberKind::kNumber},
    {L"change_in_accrued_expense", CTradierMemberKind::kNumber},
    {L"change_in_income_tax_payable", CTradierMemberKind::kNumber},
    {L"change_in_tax_payable", CTradierMemberKind::kNumber},
    {L"pension_and_employee_benefit_expense", CTradierMemberKind::kNumber},
};

const CTradierStatementMember kIncomeStatementMembers[] = {
    {L"currency_id", CTradierMemberKind::kText},
    {L"fiscal_year_end", CTradierMemberKind::kText},
    {L"period", CTradierMemberKind::kText},
    {L"report_type", CTradierMemberKind::kText},
    {L"accession_number", CTradierMemberKind::kText},
    {L"amortization", CTradierMemberKind::kNumber},
    {L"amortization_of_intangibles", CTradierMemberKind::kNumber},
    {L"cost_of_revenue", CTradierMemberKind::kNumber},
    {L"depreciation_amortization_depletion", CTradierMemberKind::kNumber},
    {L"depreciation_and_amortization", CTradierMemberKind::kNumber},
    {L"earnings_from_equity_interest", CTradierMemberKind::kNumber},
    {L"e_b_i_t", CTradierMemberKind::kNumber},
    {L"e_b_i_t_d_a", CTradierMemberKind::kNumber},
    {L"file_date", CTradierMemberKind::kText},
    {L"form_type", CTradierMemberKind::kText},
    {L"gain_on_sale_of_security", CTradierMemberKind::kNumber},
    {L"general_and_administrative_expense", CTradierMemberKind::kNumber},
    {L"gross_profit", CTradierMemberKind::kNumber},
    {L"impairment_of_capital_assets", CTradierMemberKind::kNumber},
    {L"insurance_and_claims", CTradierMemberKind::kNumber},
    {L"interest_expense", CTradierMemberKind::kNumber},
    {L"interest_expense_non_operating", CTradierMemberKind::kNumber},
    {L"interest_income", CTradierMemberKind::kNumber},
    {L"interest_income_non_operating", CTradierMemberKind::kNumber},
    {L"interestand_similar_income", CTradierMemberKind::kNumber},
    {L"misc_other_special_charges", CTradierMemberKind::kNumber},
    {L"net_income", CTradierMemberKind::kNumber},
    {L"net_income_common_stockholders", CTradierMemberKind::kNumber},
    {L"net_income_discontinuous_operations", CTradierMemberKind::kNumber},
    {L"net_income_continuous_operations", CTradierMemberKind::kNumber},
    {L"net_income_from_continuing_and_discontinued_operation", CTradierMemberKind::kNumber},
    {L"net_income_from_continuing_operation_net_minority_interest", CTradierMemberKind::kNumber},
    {L"net_income_including_noncontrolling_interests", CTradierMemberKind::kNumber},
    {L"net_interest_income", CTradierMemberKind::kNumber},
    {L"net_non_operating_interest_income_expense", CTradierMemberKind::kNumber},
    {L"non_operating_expenses", CTradierMemberKind::kNumber},
    {L"non_operating_income", CTradierMemberKind::kNumber},
    {L"normalized_e_b_i_t_d_a", CTradierMemberKind::kNumber},
    {L"normalized_income", CTradierMemberKind::kNumber},
    {L"number_of_share_holders", CTradierMemberKind::kNumber},
    {L"operating_expense", CTradierMemberKind::kNumber},
    {L"operating_income", CTradierMemberKind::kNumber},
    {L"operating_revenue", CTradierMemberKind::kNumber},
    {L"other_income_expense", CTradierMemberKind::kNumber},
    {L"period_ending_date", CTradierMemberKind::kText},
    {L"pretax_income", CTradierMemberKind::kNumber},
    {L"promotion_and_advertising", CTradierMemberKind::kNumber},
    {L"provision_for_doubtful_accounts", CTradierMemberKind::kNumber},
    {L"reconciled_cost_of_revenue", CTradierMemberKind::kNumber},
    {L"reconciled_depreciation", CTradierMemberKind::kNumber},
    {L"research_and_development", CTradierMemberKind::kNumber},
    {L"salaries_and_wages", CTradierMemberKind::kNumber},
    {L"selling_and_marketing_expense", CTradierMemberKind::kNumber},
    {L"selling_general_and_administration", CTradierMemberKind::kNumber},
    {L"special_income_charges", CTradierMemberKind::kNumber},
    {L"tax_effect_of_unusual_items", CTradierMemberKind::kNumber},
    {L"tax_provision", CTradierMemberKind::kNumber},
    {L"tax_rate_for_calcs", CTradierMemberKind::kNumber},
    {L"total_expenses", CTradierMemberKind::kNumber},
    {L"total_revenue", CTradierMemberKind::kNumber},
    {L"total_unusual_items", CTradierMemberKind::kNumber},
    {L"total_unusual_items_excluding_goodwill", CTradierMemberKind::kNumber},
    {L"other_non_operating_income_expenses", CTradierMemberKind::kNumber},
    {L"total_operating_income_as_reported", CTradierMemberKind::kNumber},
    {L"diluted_n_i_availto_com_stockholders", CTradierMemberKind::kNumber},
    {L"fiscal_year_end_change", CTradierMemberKind::kFlag},
    {L"i_s_file_date", CTradierMemberKind::kText},
    {L"normalized_pre_tax_income", CTradierMemberKind::kNumber},
    {L"other_gn_a", CTradierMemberKind::kNumber},
    {L"average_dilution_earn", CTradierMemberKind::kNumber},
    {L"other_operating_expenses", CTradierMemberKind::kNumber},
    {L"other_special_charges", CTradierMemberKind::kNumber},
    {L"restructuring_and_mergern_acquisition", CTradierMemberKind::kNumber},
    {L"feesand_commission_expense", CTradierMemberKind::kNumber},
    {L"interest_income_after_provision_for_loan_loss", CTradierMemberKind::kNumber},
    {L"investment_banking_profit", CTradierMemberKind::kNumber},
    {L"minority_interests", CTradierMemberKind::kNumber},
    {L"non_interest_expense", CTradierMemberKind::kNumber},
    {L"non_interest_income", CTradierMemberKind::kNumber},
    {L"occupancy_and_equipment", CTradierMemberKind::kNumber},
    {L"other_non_interest_expense", CTradierMemberKind::kNumber},
    {L"securities_activities", CTradierMemberKind::kNumber},
    {L"feesand_commission_income", CTradierMemberKind::kNumber},
    {L"fees_and_commissions", CTradierMemberKind::kNumber},
    {L"gain_losson_saleof_assets", CTradierMemberKind::kNumber},
    {L"depreciation", CTradierMemberKind::kNumber},
    {L"gain_on_sale_of_p_p_e", CTradierMemberKind::kNumber},
    {L"total_other_finance_cost", CTradierMemberKind::kNumber},
    {L"earningsfrom_equity_interest_net_of_tax", CTradierMemberKind::kNumber},
    {L"otherunder_preferred_stock_dividend", CTradierMemberKind::kNumber},
};

const CTradierStatementMember kEarningsReportMembers[] = {
    {L"share_class_id", CTradierMemberKind::kText},
    {L"as_of_date", CTradierMemberKind::kText},
    {L"currency_id", CTradierMemberKind::kText},
    {L"fiscal_year_end", CTradierMemberKind::kText},
    {L"period", CTradierMemberKind::kText},
    {L"report_type", CTradierMemberKind::kText},
    {L"accession_number", CTradierMemberKind::kText},
    {L"basic_average_shares", CTradierMemberKind::kNumber},
    {L"basic_continuous_operations", CTradierMemberKind::kNumber},
    {L"basic_discontinuous_operations", CTradierMemberKind::kNumber},
    {L"basic_e_p_s", CTradierMemberKind::kNumber},
    {L"continuing_and_discontinued_basic_e_p_s", CTradierMemberKind::kNumber},
    {L"continuing_and_discontinued_diluted_e_p_s", CTradierMemberKind::kNumber},
    {L"diluted_average_shares", CTradierMemberKind::kNumber},
    {L"diluted_continuous_operations", CTradierMemberKind::kNumber},
    {L"diluted_discontinuous_operations", CTradierMemberKind::kNumber},
    {L"diluted_e_p_s", CTradierMemberKind::kNumber},
    {L"dividend_per_share", CTradierMemberKind::kNumber},
    {L"file_date", CTradierMemberKind::kText},
    {L"form_type", CTradierMemberKind::kText},
    {L"normalized_basic_e_p_s", CTradierMemberKind::kNumber},
    {L"normalized_diluted_e_p_s", CTradierMemberKind::kNumber},
    {L"period_ending_date", CTradierMemberKind::kText},
    {L"dividend_coverage_ratio", CTradierMemberKind::kNumber},
    {L"fiscal_year_end_change", CTradierMemberKind::kFlag},
    {L"total_dividend_per_share", CTradierMemberKind::kNumber},
    {L"reported_normalized_diluted_e_p_s", CTradierMemberKind::kNumber},
    {L"reported_normalized_basic_e_p_s", CTradierMemberKind::kNumber},
};

const CTradierStatementMember kSegmentationMembers[] = {
    {L"company_id", K::kText},
    {L"as_of_date", K::kText},
    {L"period", K::kText},
    {L"capital_expenditure", K::kNumber},
    {L"depreciation_and_amortization", K::kNumber},
    {L"operating_income", K::kNumber},
    {L"operating_revenue", K::kNumber},
    {L"total_assets", K::kNumber},
    {L"total_non_current_assets", K::kNumber},
    {L"non_interest_income", K::kNumber},
};

const CTradierStatementMember kHistoricalReturnMembers[] = {
    {L"as_of_date", K::kText},
    {L"period", K::kText},
    {L"share_class_id", K::kText},
    {L"total_return", K::kNumber},
};

template <std::size_t N>
constexpr CTradierStatementLayout LayoutOf(const CTradierStatementMember (&members)[N]) {
    return {members, N};
}

const CTradierStatementLayout kBalanceSheetLayout = LayoutOf(kBalanceSheetMembers);
const CTradierStatementLayout kCashFlowLayout = LayoutOf(kCashFlowMembers);
const CTradierStatementLayout kIncomeStatementLayout = LayoutOf(kIncomeStatementMembers);
const CTradierStatementLayout kEarningsReportLayout = LayoutOf(kEarningsReportMembers);
const CTradierStatementLayout kSegmentationLayout = LayoutOf(kSegmentationMembers);
const CTradierStatementLayout kHistoricalReturnLayout = LayoutOf(kHistoricalReturnMembers);

const wchar_t* const kBalanceSheetPeriods[] = {L"period_3m", L"period_12m"};
const wchar_t* const kStatementPeriods[] = {L"period_12m", L"period_3m", L"period_9m", L"period_6m"};

bool IsOneOf(const CJsonItem& member, const wchar_t* const* names, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (member.IsNamed(names[i])) return true;
    return false;
}

bool ValueIs(const CJsonItem& member, bool (rapidjson::Value::*test)() const) {
    const rapidjson::Value* value = member.Current();
    return value && (value->*test)();
}

// The statement reader: an array is read element by element (nested arrays likewise); each
// member of an object appends one record, read from the member's object when the member is an
// accepted period and left empty otherwise.
template <typename Record>
void ReadStatements(CJsonItem& member, std::vector<std::unique_ptr<Record>>& list,
                    const wchar_t* const* periods, std::size_t periodCount) {
    std::unique_ptr<CJsonItem> value = member.GetChild();
    if (!value || !value->value) return;
    if (value->isArray) {
        for (; value->hasCurrent; value->Next()) ReadStatements(*value, list, periods, periodCount);
        return;
    }
    if (!value->value->IsObject()) return;
    for (; value->hasCurrent; value->Next()) {
        auto record = std::make_unique<Record>();
        if (IsOneOf(*value, periods, periodCount) && ValueIs(*value, &rapidjson::Value::IsObject)) {
            std::unique_ptr<CJsonItem> period = value->GetChild();
            record->Read(*period);
        }
        list.push_back(std::move(record));
    }
}

// The table's members that name a period select the record to read into.
struct PeriodTarget {
    const wchar_t* name;
    CTradierStatement* record;
};

void ReadByPeriod(CJsonItem& table, std::initializer_list<PeriodTarget> targets) {
    if (!ValueIs(table, &rapidjson::Value::IsObject)) return;
    for (std::unique_ptr<CJsonItem> member = table.GetChild(); member->hasCurrent; member->Next()) {
        for (const PeriodTarget& target : targets) {
            if (!member->IsNamed(target.name)) continue;
            if (ValueIs(*member, &rapidjson::Value::IsObject)) {
                std::unique_ptr<CJsonItem> period = member->GetChild();
                target.record->Read(*period);
            }
            break;
        }
    }
}

void TakeTextOnce(COptionalText& slot, const CJsonItem& member) {
    if (slot.present) return;
    bool isNull = false;
    slot.value = WithoutTabs(member.GetString(isNull));
    slot.isNull = isNull;
    slot.present = true;
}

}  // namespace

CTradierStatement::CTradierStatement(const CTradierStatementLayout& layout)
    : layout_(&layout), numbers_(layout.count), texts_(layout.count) {}

int CTradierStatement::IndexOf(const wchar_t* name, CTradierMemberKind kind) const {
    for (std::size_t i = 0; i < layout_->count; ++i)
        if (layout_->members[i].kind == kind && std::wcscmp(layout_->members[i].name, name) == 0)
            return static_cast<int>(i);
    return -1;
}

void CTradierStatement::Read(CJsonItem& object) {
    for (; object.hasCurrent; object.Next()) {
        for (std::size_t i = 0; i < layout_->count; ++i) {
            const CTradierStatementMember& member = layout_->members[i];
            if (!object.IsNamed(member.name)) continue;
            bool isNull = false;
            switch (member.kind) {
                case CTradierMemberKind::kFlag:
                    JsonReadOptionalBool(fiscalYearEndChange, member.name, object);
                    break;
                case CTradierMemberKind::kText:
                    TakeTextOnce(texts_[i], object);
                    break;
                case CTradierMemberKind::kNumber:
                    if (!numbers_[i].present) {
                        numbers_[i].value = object.GetDouble(isNull);
                        numbers_[i].isNull = isNull;
                        numbers_[i].present = true;
                    }
                    break;
            }
            break;
        }
    }
}

const COptionalDouble* CTradierStatement::Number(const wchar_t* name) const {
    const int index = IndexOf(name, CTradierMemberKind::kNumber);
    return index < 0 ? nullptr : &numbers_[static_cast<std::size_t>(index)];
}

const COptionalText* CTradierStatement::Text(const wchar_t* name) const {
    const int index = IndexOf(name, CTradierMemberKind::kText);
    return index < 0 ? nullptr : &texts_[static_cast<std::size_t>(index)];
}

bool CTradierStatement::AnyPresent() const {
    for (std::size_t i = 0; i < layout_->count; ++i)
        if (numbers_[i].present || texts_[i].present) return true;
    return fiscalYearEndChange.present != 0;
}

CRawQuoteTradierFinancials::BalanceSheet::BalanceSheet() : CTradierStatement(kBalanceSheetLayout) {}
CRawQuoteTradierFinancials::CashFlow::CashFlow() : CTradierStatement(kCashFlowLayout) {}
CRawQuoteTradierFinancials::IncomeStatement::IncomeStatement() : CTradierStatement(kIncomeStatementLayout) {}
CRawQuoteTradierFinancials::EarningsReport::EarningsReport() : CTradierStatement(kEarningsReportLayout) {}
CRawQuoteTradierFinancials::Segmentation::Segmentation() : CTradierStatement(kSegmentationLayout) {}
CRawQuoteTradierFinancials::HistoricalReturn::HistoricalReturn()
    : CTradierStatement(kHistoricalReturnLayout) {}

CRawQuoteTradierFinancials::CRawQuoteTradierFinancials(CJsonItem& item) {
    for (; item.hasCurrent; item.Next()) {
        if (item.IsNamed(L"request")) {
            TakeTextOnce(request, item);
        } else if (item.IsNamed(L"type")) {
            TakeTextOnce(type, item);
        } else if (item.IsNamed(L"results")) {
            std::unique_ptr<CJsonItem> list = item.GetChild();
            if (!list || !list->value || !(list->value->IsArray() || list->value->IsObject())) continue;
            // An array of results, or an object whose members are results.
            for (; list->hasCurrent; list->Next())
                if (ValueIs(*list, &rapidjson::Value::IsObject)) {
                    std::unique_ptr<CJsonItem> result = list->GetChild();
                    ReadResult(*result);
                }
        }
    }
}

void CRawQuoteTradierFinancials::ReadResult(CJsonItem& result) {
    results.push_back(std::make_unique<Financials>());
    Financials& current = *results.back();
    for (; result.hasCurrent; result.Next()) {
        if (result.IsNamed(L"type")) {
            TakeTextOnce(current.type, result);
        } else if (result.IsNamed(L"id")) {
            TakeTextOnce(current.id, result);
        } else if (result.IsNamed(L"tables") && ValueIs(result, &rapidjson::Value::IsObject)) {
            std::unique_ptr<CJsonItem> tables = result.GetChild();
            ReadTables(current, *tables);
        }
    }
}

void CRawQuoteTradierFinancials::ReadTables(Financials& current, CJsonItem& tables) {
    for (; tables.hasCurrent; tables.Next()) {
        if (tables.IsNamed(L"segmentation")) {
            ReadByPeriod(tables, {{L"period_12m", &current.segmentation12m},
                                  {L"period_3m", &current.segmentation3m},
                                  {L"period_6m", &current.segmentation6m},
                                  {L"period_9m", &current.segmentation9m}});
        } else if (tables.IsNamed(L"historical_returns")) {
            ReadByPeriod(tables, {{L"period_1m", &current.return1m},
                                  {L"period_1y", &current.return1y},
                                  {L"period_1w", &current.return1w}});
        } else if (tables.IsNamed(L"financial_statements_restate")) {
            if (ValueIs(tables, &rapidjson::Value::IsObject)) ReadRestatedStatements(current, tables);
        } else if (tables.IsNamed(L"earning_reports_restate")) {
            ReadStatements(tables, current.earningsReportsRestated, kStatementPeriods,
                           std::size(kStatementPeriods));
        } else if (tables.IsNamed(L"earning_reports_a_o_r")) {
            ReadStatements(tables, current.earningsReportsAsReported, kStatementPeriods,
                           std::size(kStatementPeriods));
        }
    }
}

void CRawQuoteTradierFinancials::ReadRestatedStatements(Financials& current, CJsonItem& table) {
    for (std::unique_ptr<CJsonItem> member = table.GetChild(); member->hasCurrent; member->Next()) {
        if (member->IsNamed(L"as_of_date"))
            TakeTextOnce(asOfDate, *member);
        else if (member->IsNamed(L"company_id"))
            TakeTextOnce(companyId, *member);
        else if (member->IsNamed(L"balance_sheet"))
            ReadStatements(*member, current.balanceSheets, kBalanceSheetPeriods,
                           std::size(kBalanceSheetPeriods));
        else if (member->IsNamed(L"cash_flow_statement"))
            ReadStatements(*member, current.cashFlows, kStatementPeriods, std::size(kStatementPeriods));
        else if (member->IsNamed(L"income_statement"))
            ReadStatements(*member, current.incomeStatements, kStatementPeriods,
                           std::size(kStatementPeriods));
    }
}
