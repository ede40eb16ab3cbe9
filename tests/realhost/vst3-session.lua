-- The instrument's VST 3 build (or, for comparison, its VST 2 build) in a
-- headless host session. OSTREL_STAGE:
--   play     a MIDI track with the instrument, the phrase generator in front
--            of it, optionally the volume automated (OSTREL_AUTOMATE=1), the
--            master bus exported to a float WAV;
--   save     a new session, the instrument on program 5, an edited volume
--            and cutoff, program 0 chosen and program 5 again, saved;
--   reopen   the saved session loaded, its values listed, saved again.
-- OSTREL_PLUGIN_TYPE is VST3 or LXVST. Lines starting with "session:" are
-- read by run-ardour-vst3.sh.

local here = debug.getinfo (1, "S").source:match ("^@(.*)/[^/]*$")
local say, env, fail = dofile (here .. "/../common/host-session.lua")

local stage = env ("OSTREL_STAGE")
local plugin_name = env ("OSTREL_PLUGIN_NAME")
local plugin_type = env ("OSTREL_PLUGIN_TYPE")
local session_dir = env ("OSTREL_SESSION_DIR")
local rate = 48000
local volume = 1

-- The listed controls, and how many of them are not the host's "hidden" ones.
local function list_parameters (proc, plugin)
	local count, shown = 0, 0
	for i = 0, plugin:parameter_count () - 1 do
		if plugin:parameter_is_input (i) and plugin:parameter_is_control (i) then
			local label = plugin:parameter_label (i)
			local value = ARDOUR.LuaAPI.get_processor_param (proc, count, true)
			say ("parameter", count, label, string.format ("%.9f", value))
			if label ~= "hidden" then shown = shown + 1 end
			count = count + 1
		end
	end
	say ("parameters", shown)
end

-- The values a host sets reach the instrument's processor with the blocks
-- of a short export.
local function settle ()
	local export = Session:simple_export ()
	export:set_name ("settle")
	export:set_folder (env ("OSTREL_EXPORT_DIR"))
	export:set_range (0, rate // 5)
	if not export:set_preset (env ("OSTREL_EXPORT_PRESET")) then fail ("export preset not found") end
	if not export:run_export () then fail ("the export did not run") end
end

local function new_instrument_track ()
	local info = ARDOUR.LuaAPI.new_plugin_info (plugin_name, ARDOUR.PluginType[plugin_type])
	if info:isnil () then fail ("the host does not list a " .. plugin_type .. " plug-in named '" .. plugin_name .. "'") end
	local tracks = Session:new_midi_track (
		ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1), ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2),
		true, info, nil, nil, 1, "Synth", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal,
		false, false)
	if tracks:size () ~= 1 then fail ("new_midi_track made " .. tracks:size () .. " tracks") end
	local track = tracks:front ()
	local proc = track:the_instrument ()
	if proc:isnil () then fail ("the track has no instrument") end
	return track, proc
end

AudioEngine:set_backend ("None (Dummy)", "", "")

if stage == "play" then
	if not create_session (session_dir, "play", rate) then fail ("cannot create a session") end
	local track, proc = new_instrument_track ()
	local plugin = proc:to_insert ():plugin (0)
	say ("instrument", proc:name ())
	list_parameters (proc, plugin)
	if os.getenv ("OSTREL_AUTOMATE") == "1" then
		-- The volume from full to a fifth between the first and the third note.
		local control = proc:to_automatable ():automation_control (
			Evoral.Parameter (ARDOUR.AutomationType.PluginAutomation, 0, volume), false)
		if control:isnil () then fail ("the volume has no automation control") end
		local list = control:alist ()
		local top = control:upper ()
		list:add (Temporal.timepos_t (math.floor (0.70 * rate)), top, false, true)
		list:add (Temporal.timepos_t (math.floor (0.80 * rate)), top / 5, false, true)
		control:set_automation_state (ARDOUR.AutoState.Play)
		say ("automated volume", string.format ("%.3f", top), "to", string.format ("%.3f", top / 5))
		list, control = nil, nil
	end
	local generator = ARDOUR.LuaAPI.new_luaproc (Session, "Ostrel Test Phrase")
	if generator:isnil () then fail ("the phrase generator script did not load") end
	if track:add_processor_by_index (generator, 0, nil, true) ~= 0 then fail ("the phrase could not be inserted") end
	local export = Session:simple_export ()
	export:set_name ("render")
	export:set_folder (env ("OSTREL_EXPORT_DIR"))
	export:set_range (0, math.floor (tonumber (env ("OSTREL_RENDER_SECONDS")) * rate + 0.5))
	if not export:set_preset (env ("OSTREL_EXPORT_PRESET")) then fail ("export preset not found") end
	if not export:check_outputs () then fail ("the master bus has no outputs to export") end
	if not export:run_export () then fail ("the export did not run") end
	say ("exported")
	-- Lua's references to the track must go before the session: collected
	-- after it, at the end of the script, they free the track's memory twice.
	track, proc, plugin, generator, export = nil, nil, nil, nil, nil
	collectgarbage ()
	close_session ()
elseif stage == "save" then
	if not create_session (session_dir, "state", rate) then fail ("cannot create a session") end
	local track, proc = new_instrument_track ()
	local plugin = proc:to_insert ():plugin (0)
	local preset = plugin:preset_by_label (env ("OSTREL_PRESET"))
	if not preset or not preset.valid or not plugin:load_preset (preset) then fail ("the host cannot select program 5") end
	ARDOUR.LuaAPI.set_processor_param (proc, volume, 0.3)
	ARDOUR.LuaAPI.set_processor_param (proc, 7, 4000)
	settle ()
	-- Another program and back: the host hears of each program's values.
	local first = plugin:preset_by_label (env ("OSTREL_FIRST_PRESET"))
	if not first or not first.valid or not plugin:load_preset (first) then fail ("the host cannot select program 0") end
	settle ()
	say ("volume on program 0", string.format ("%.6f", ARDOUR.LuaAPI.get_processor_param (proc, volume, true)))
	plugin:load_preset (preset)
	settle ()
	say ("volume back on program 5", string.format ("%.6f", ARDOUR.LuaAPI.get_processor_param (proc, volume, true)))
	list_parameters (proc, plugin)
	Session:save_state ("", false, false, false, false, false)
	say ("saved")
	track, proc, plugin, preset, first = nil, nil, nil, nil, nil
	collectgarbage ()
	close_session ()
else
	if not load_session (session_dir, "state") then fail ("cannot load the saved session") end
	local track = Session:route_by_name ("Synth")
	if track:isnil () then fail ("the saved session has no track 'Synth'") end
	local proc = track:to_track ():the_instrument ()
	if proc:isnil () then fail ("the reopened track has no instrument") end
	local plugin = proc:to_insert ():plugin (0)
	list_parameters (proc, plugin)
	Session:save_state ("", false, false, false, false, false)
	say ("saved")
	track, proc, plugin = nil, nil, nil
	collectgarbage ()
	close_session ()
end
