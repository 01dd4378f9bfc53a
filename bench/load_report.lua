-- wrk script for scripts/load: counts answers that are not 2xx and pages
-- that do not end as they should, and prints one summary line.
--   wrk ... -s bench/load_report.lua URL -- LABEL [PAGE_END]
local threads = {}

function setup(thread)
  table.insert(threads, thread)
end

function init(args)
  label = args[1] or "?"
  page_end = args[2] or ""
  non_2xx = 0
  incomplete = 0
end

function response(status, headers, body)
  if status < 200 or status > 299 then
    non_2xx = non_2xx + 1
  elseif page_end ~= "" and string.sub(body, -#page_end) ~= page_end then
    incomplete = incomplete + 1
  end
end

function done(summary, latency, requests)
  local bad, cut, name = 0, 0, "?"
  for _, thread in ipairs(threads) do
    bad = bad + thread:get("non_2xx")
    cut = cut + thread:get("incomplete")
    name = thread:get("label")
  end
  local e = summary.errors
  local socket_errors = e.connect + e.read + e.write + e.timeout
  local ms = function(p) return latency:percentile(p) / 1000.0 end
  io.write(string.format(
    "RESULT %s|%d|%.1f|%.2f|%.2f|%.2f|%.2f|%.2f|%d|%d|%d\n",
    name, summary.requests, summary.requests / (summary.duration / 1e6),
    ms(50), ms(75), ms(90), ms(99), latency.max / 1000.0, bad, cut, socket_errors))
end
