#include "core/decoding/output_orders.h"

#include <algorithm>

#include "core/decoding/convert_arguments.h"
#include "core/decoding/shared_decode.h"

OutputOrders::OutputOrders(const ConvertOrder& order) : m_settings(EveryOutputSettings(order.record, order.options))
{
    m_whole = order.moreOutputs.size() + 1 == m_settings.size();
    if (!m_whole)
        return;
    for (std::size_t i = 0; i < m_settings.size(); ++i) {
        const OutputSettings& own = m_settings[i];
        const StagedName name = i == 0 ? StagedName{order.stagedName, order.outputPath} : order.moreOutputs[i - 1];
        m_orders.push_back({order.source, order.header, name.staged, name.output, own.record, own.options,
                            order.libraryThreads});
        m_plans.push_back(PlanPicture(own.record, own.options, UprightSize(order.header)));
        m_pages.push_back(PagePlans(order.header, own.record, own.options));
    }
}

bool OutputOrders::AnyEmpty() const
{
    return std::any_of(m_plans.begin(), m_plans.end(), [](const PicturePlan& plan) { return plan.Empty(); });
}

std::optional<SizeI> OutputOrders::DecodeHint() const
{
    if (m_orders.empty())
        return std::nullopt;
    std::vector<std::string> names;
    for (const ConvertOrder& order : m_orders)
        names.push_back(order.stagedName);
    return SharedDecodeHint(m_orders.front().header, m_settings, names);
}

ConvertOutcome Joined(ConvertOutcome sofar, ConvertOutcome next)
{
    if (!next.converted)
        return next;
    if (sofar.quality == 0)
        sofar.quality = next.quality;
    if (!sofar.warning)
        sofar.warning = next.warning;
    return sofar;
}
